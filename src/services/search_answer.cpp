/*
 * Checks a search body up front and builds its match records lazily. read() moves the checked body
 * into response_ and leaves one empty slot per match; doctor() and location() fill a slot from
 * that body on first use, and readMore() walks the slots in order through the same two methods.
 */
#include "services/search_answer.h"

#include <stdexcept>

#include "utilities/json_access.h"

std::shared_ptr<SearchAnswer> SearchAnswer::read(std::optional<std::string> keyword,
                                                 SearchResponseType type, Json&& body) {
  jsonx::requireObject(body, "search response");
  std::shared_ptr<SearchAnswer> answer(new SearchAnswer);
  answer->type_ = type;
  answer->keyword_ = std::move(keyword);
  answer->response_ = SearchResponse::empty(type);
  if (const Json* matches = jsonx::optArray(body, "matches")) {
    for (const Json& element : *matches) {
      if (!element.is_object()) {
        throw JsonFormatError("Invalid value for \"matches[]\": expected object, got " +
                              jsonx::typeName(element));
      }
    }
    answer->count_ = matches->size();
  }
  // Called for the check alone; both results are dropped.
  jsonx::reqString(body, "duration");
  jsonx::reqString(body, "search_type");
  answer->response_.criteria = jsonx::reqObject(body, "criteria");
  if (const Json* counts = jsonx::optArray(body, "filter_counts")) {
    answer->response_.filters.reserve(counts->size());
    for (const Json& element : *counts) {
      answer->response_.filters.push_back(SearchResponseFilters::fromJson(element));
    }
  }
  // Must follow every step that reads body: matches and counts point into it.
  answer->response_.responseData = std::move(body);
  if (type == SearchResponseType::doctors) {
    answer->doctors_.resize(answer->count_);
  } else {
    answer->locations_.resize(answer->count_);
  }
  return answer;
}

std::shared_ptr<SearchAnswer> SearchAnswer::empty(SearchResponseType type) {
  std::shared_ptr<SearchAnswer> answer(new SearchAnswer);
  answer->type_ = type;
  answer->response_ = SearchResponse::empty(type);
  return answer;
}

const Json& SearchAnswer::element(std::size_t index) const {
  // Also covers an answer without matches: count_ is 0, so the lookup below isn't reached.
  if (index >= count_) throw std::out_of_range("No match " + std::to_string(index));
  return response_.responseData["matches"][index];
}

const Doctor& SearchAnswer::doctor(std::size_t index) const {
  if (type_ != SearchResponseType::doctors) throw std::logic_error("Not a doctor answer");
  std::unique_ptr<Doctor>& slot = doctors_.at(index);
  // The slot is filled only after fromJson() succeeds, so a rejected record is tried again on the
  // next call.
  if (!slot) slot = std::make_unique<Doctor>(Doctor::fromJson(keyword_, element(index)));
  return *slot;
}

const Location& SearchAnswer::location(std::size_t index) const {
  if (type_ != SearchResponseType::locations) throw std::logic_error("Not a location answer");
  std::unique_ptr<Location>& slot = locations_.at(index);
  if (!slot) slot = std::make_unique<Location>(Location::fromJson(keyword_, element(index)));
  return *slot;
}

bool SearchAnswer::readMore(std::size_t count) const {
  // The cursor moves on only after a record is read, so it stays at one that throws. With 5
  // matches and count 2, the calls cover 0-1, 2-3 and 4, and the third returns true.
  for (std::size_t done = 0; done < count && nextUnread_ < count_; ++done, ++nextUnread_) {
    if (type_ == SearchResponseType::doctors) {
      doctor(nextUnread_);
    } else {
      location(nextUnread_);
    }
  }
  return fullyRead();
}
