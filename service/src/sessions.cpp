#include "sessions.h"

#include "jwt.h"

namespace ps {

std::string Sessions::start(const std::string& refreshId, Seconds expires, Seconds now) {
  std::string id = toHex(randomBytes(12));
  std::lock_guard lock(mutex_);
  pruneIfLarge(now);
  sessions_[id] = Session{refreshId, expires, false};
  return id;
}

Sessions::Refresh Sessions::renew(const std::string& sessionId, const std::string& presentedId,
                                  const std::string& newId, Seconds expires, Seconds now) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end()) {
    pruneIfLarge(now);
    sessions_[sessionId] = Session{newId, expires, false};
    return Refresh::renewed;
  }
  Session& s = it->second;
  if (s.ended) return Refresh::ended;
  if (s.refreshId != presentedId) {
    s.ended = true;
    return Refresh::reused;
  }
  s.refreshId = newId;
  s.expires = expires;
  return Refresh::renewed;
}

bool Sessions::hasEnded(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  return it != sessions_.end() && it->second.ended;
}

void Sessions::pruneIfLarge(Seconds now) {
  if (sessions_.size() < pruneAt_) return;
  // Expired sessions go: their tokens no longer pass the expiry check anyway.
  std::erase_if(sessions_, [&](const auto& entry) { return entry.second.expires <= now; });
  pruneAt_ = std::max<std::size_t>(1024, sessions_.size() * 2);
}

}  // namespace ps
