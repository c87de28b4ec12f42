#pragma once
// Sign-in sessions: each password sign-in starts one; its refresh token is replaced
// at every refresh. A refresh token that was already replaced reveals a copy in other
// hands, so the session ends and its tokens stop working. One exception: an answer to a
// refresh can be lost on the way, so the token just replaced is taken once more within
// kRefreshGrace seconds and gets the same new tokens again.
#include <map>
#include <mutex>
#include <string>

#include "clock.h"
#include "jwt.h"

namespace ps {

constexpr Seconds kRefreshGrace = 30;

class Sessions {
 public:
  // renewed: newTokens answered; repeated: the just-replaced token again within the
  // grace, the tokens of that renewal answered; reused: the session has ended now.
  enum class Refresh { renewed, repeated, reused, ended };
  struct Renewed {
    Refresh outcome = Refresh::ended;
    Json tokens;  // what to answer when renewed or repeated
  };

  // A new session whose current refresh token has the id refreshId; its id.
  std::string start(const std::string& refreshId, Seconds expires, Seconds now);
  // Replaces the session's refresh token presentedId by newId, whose pair is newTokens.
  // A session this run does not know (tokens of an earlier run signed with the same
  // key) is taken on.
  Renewed renew(const std::string& sessionId, const std::string& presentedId, const std::string& newId,
                const Json& newTokens, Seconds expires, Seconds now);
  bool hasEnded(const std::string& sessionId);

 private:
  struct Session {
    std::string refreshId;
    Seconds expires = 0;
    bool ended = false;
    // The refresh token replaced last, when, and the pair answered then; cleared once
    // the grace has been used.
    std::string previousId;
    Seconds replacedAt = 0;
    Json lastTokens;
  };
  void pruneIfLarge(Seconds now);

  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  std::size_t pruneAt_ = 1024;
};

}  // namespace ps
