#pragma once
// A picture of every kind of button, and of a two-segment choice, in each state a person meets:
// as it rests, under the pointer, held down, focused and disabled (the chosen segment disabled too,
// as while a request waits), on a card of the palette (scripts/screenshots.sh); not a test.
#include <QDir>
#include <QString>

namespace corvane::testing {

// Writes "button-states-<theme>.png" into the folder; false when it could not be written.
bool saveButtonStates(const QString& theme, const QDir& folder);

}  // namespace corvane::testing
