#ifndef PINCOMP_MODEL_DECLARATION_MEANINGS_H_
#define PINCOMP_MODEL_DECLARATION_MEANINGS_H_

#include <string>

namespace pincomp {

/// One declaration's meaning, as the language reference states it and the
/// inspector of a parameter file shows it beside each field.
struct DeclarationMeaning {
  const char* name;  // null in the row that ends the table
  const char* text;  // Markdown, one paragraph
};

/// A meaning for every named declaration of the declaration table.
extern const DeclarationMeaning DeclarationMeanings[];

/// The meaning text of the declaration `name`, or null when it has none.
const char* MeaningOf(const char* name);

/// What one driver value holds while a sequence runs, as the language
/// reference states it.
struct DriverValueMeaning {
  const char* name;  // as in the operand names; null in the row that ends the table
  const char* text;  // Markdown, a phrase without a capital or a full stop
};

/// A meaning for every driver value of the operand names.
extern const DriverValueMeaning DriverValueMeanings[];

/// The meaning of the driver value `name`, or null when it has none.
const char* DriverValueMeaningOf(const char* name);

/// The first sentence of the meaning of `name`, which says what the value
/// is to the driver: up to the first full stop that a blank or the end
/// follows, without it and without the Markdown code marks; empty when it
/// has no meaning.
std::string ShortMeaningOf(const char* name);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DECLARATION_MEANINGS_H_
