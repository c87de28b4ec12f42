#pragma once

// Loading the search options of the directory (not authenticated).

#include <qcoro/qcorotask.h>

#include "models/search_options.h"

// The options of one kind from "/api/v1/provider-search/{kind}/options". A failure raises
// ServiceError; a body that is an object without all three option lists gives an empty
// option set.
QCoro::Task<SearchOptionsForType> getSearchOptions(SearchOptionsType optionsType);

// The doctor options, then the location options.
QCoro::Task<SearchOptions> getSearchOptions();
