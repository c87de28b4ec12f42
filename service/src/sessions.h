#pragma once
// Sign-in sessions: each password sign-in starts one; its refresh token is replaced
// at every refresh. A refresh token that was already replaced reveals a copy in other
// hands, so the session ends and its tokens stop working.
#include <map>
#include <mutex>
#include <string>

#include "clock.h"

namespace ps {

class Sessions {
 public:
  enum class Refresh { renewed, reused, ended };

  // A new session whose current refresh token has the id refreshId; its id.
  std::string start(const std::string& refreshId, Seconds expires, Seconds now);
  // Replaces the session's refresh token presentedId by newId. A session this run
  // does not know (tokens of an earlier run signed with the same key) is taken on.
  Refresh renew(const std::string& sessionId, const std::string& presentedId, const std::string& newId,
                Seconds expires, Seconds now);
  bool hasEnded(const std::string& sessionId);

 private:
  struct Session {
    std::string refreshId;
    Seconds expires = 0;
    bool ended = false;
  };
  void pruneIfLarge(Seconds now);

  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  std::size_t pruneAt_ = 1024;
};

}  // namespace ps
