#pragma once

// Opens the detail page of a provider card's record when the card is activated.

#include "widgets/provider_cards.h"

void openDetailOnActivation(DoctorCard* card);
void openDetailOnActivation(LocationCard* card);
void openDetailOnActivation(DoctorAtLocationCard* card);
void openDetailOnActivation(LocationForDoctorCard* card);
