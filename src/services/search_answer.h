#pragma once

// A search answer read in two steps: the criteria, the filter counts and the body at once,
// the match records one by one when the list first needs them (or in steps after the first
// frame), so a long answer shows its first rows without building every record first.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/search_response.h"

class SearchAnswer {
 public:
  // Checks the body as a full read does (an object with "matches" a list of objects,
  // "duration", "search_type", "criteria") and reads everything but the records; raises
  // JsonFormatError otherwise. Takes the body over.
  static std::shared_ptr<SearchAnswer> read(std::optional<std::string> keyword,
                                            SearchResponseType type, Json&& body);
  // The answer of a failed transport: no matches, no criteria, no filters.
  static std::shared_ptr<SearchAnswer> empty(SearchResponseType type);

  SearchResponseType type() const { return type_; }
  // Criteria, filters and the whole body; its match lists stay empty.
  const SearchResponse& response() const { return response_; }
  std::size_t matchCount() const { return count_; }

  // The record of match `index`, read on first use; raises JsonFormatError when the
  // reader rejects it (a record of the other kind raises std::logic_error).
  const Doctor& doctor(std::size_t index) const;
  const Location& location(std::size_t index) const;
  // Reads up to `count` records not yet read; true once every record is read. Raises
  // like doctor()/location().
  bool readMore(std::size_t count) const;
  bool fullyRead() const { return nextUnread_ >= count_; }

 private:
  SearchAnswer() = default;
  const Json& element(std::size_t index) const;
  SearchResponseType type_ = SearchResponseType::doctors;
  std::optional<std::string> keyword_;
  SearchResponse response_;
  std::size_t count_ = 0;
  mutable std::vector<std::unique_ptr<Doctor>> doctors_;
  mutable std::vector<std::unique_ptr<Location>> locations_;
  mutable std::size_t nextUnread_ = 0;
};

using SearchAnswerPtr = std::shared_ptr<const SearchAnswer>;
