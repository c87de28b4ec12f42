/*
 * Tracks the current refresh id of each session and decides whether a presented id is current, a
 * tolerated repeat or a reuse that ends the session. The mutex guards both the map and the prune
 * limit, so pruneIfLarge must be called with it held.
 */
#include "sessions.h"

#include <utility>

#include "jwt.h"

namespace ps {

std::string Sessions::start(const std::string& refreshId, Seconds expires, Seconds now) {
  std::string id = toHex(randomBytes(12));
  std::lock_guard lock(mutex_);
  pruneIfLarge(now);
  sessions_[id] = Session{refreshId, expires, false, {}, 0, {}};
  return id;
}

Sessions::Renewed Sessions::renew(const std::string& sessionId, const std::string& presentedId,
                                  const std::string& newId, const Json& newTokens, Seconds expires,
                                  Seconds now) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  // An unknown session is taken on as renewed. The presented id is kept as the previous one, so a
  // repeat of this request still finds its grace period.
  if (it == sessions_.end()) {
    pruneIfLarge(now);
    sessions_[sessionId] = Session{newId, expires, false, presentedId, now, newTokens};
    return {Refresh::renewed, newTokens};
  }
  Session& s = it->second;
  if (s.ended) return {Refresh::ended, {}};
  if (s.refreshId == presentedId) {
    s.previousId = presentedId;
    s.replacedAt = now;
    s.lastTokens = newTokens;
    s.refreshId = newId;
    s.expires = expires;
    return {Refresh::renewed, newTokens};
  }
  if (!s.previousId.empty() && s.previousId == presentedId && now - s.replacedAt <= kRefreshGrace) {
    // Only once: a second repeat is a copy again.
    s.previousId.clear();
    // The repeat gets the tokens of the first renewal, so both requests end up with the same ones.
    return {Refresh::repeated, std::exchange(s.lastTokens, Json())};
  }
  // The ended entry stays in the map, so later renewals are refused until it expires and is
  // pruned.
  s.ended = true;
  s.lastTokens = Json();
  return {Refresh::reused, {}};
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
  // Doubling spaces out the scans: 600 sessions left give a limit of 1200, and 100 left give 1024.
  pruneAt_ = std::max<std::size_t>(1024, sessions_.size() * 2);
}

}  // namespace ps
