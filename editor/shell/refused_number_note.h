#pragma once
// What the editor says when one of its number fields refuses what the user typed into it, or a
// text field's length limit leaves part of it out.
#include <Kestrova/Base.h>

namespace Kestrova {
class Widget;
class WidgetNumberEdit;
}  // namespace Kestrova

// `typed` read as one decimal number, as the number fields read it ("12", "-0.5", "+1e3", the
// spaces around it no part of it); a number beyond a double's reach is an infinity of its
// sign, one too small for it 0. False for a text that is no number.
bool readTypedNumber(const Kestrova::string& typed, double& value);

// A range in the user's words: "whole numbers from 1 to 3840", or "numbers from -0.5 to 10"
// when it takes fractions.
Kestrova::string numberRangeText(bool fractions, float minimum, float maximum);
// What the field takes, as numberRangeText says it.
Kestrova::string numberFieldTakes(const Kestrova::WidgetNumberEdit& field);
// Whether the field took the number `typed` (as wasInputRefused gives it) within its range,
// rounded to its step or to a whole number: a value it holds, unlike a refusal or a limit.
bool wasTypedNumberRounded(const Kestrova::WidgetNumberEdit& field, const Kestrova::string& typed);

// Shows, in a note that closes itself, that `field` kept `kept` because `typed` is no number
// (an empty text among them); it takes `takes`, as numberRangeText says it.
void showNotANumberNote(const Kestrova::Widget& field, const Kestrova::string& typed, const Kestrova::string& kept,
                        const Kestrova::string& takes);
// Shows, in a note that closes itself, that `field` took `took` in place of the number `typed`,
// beyond what it takes (`takes`, as numberRangeText says it).
void showLimitedNumberNote(const Kestrova::Widget& field, const Kestrova::string& typed, const Kestrova::string& took,
                           const Kestrova::string& takes);

// Shows, in a note that closes itself, that `field` took `took` in place of the number `typed`,
// finer than its step or than a whole number (`takes`, as numberRangeText says it, and the step).
void showRoundedNumberNote(const Kestrova::Widget& field, const Kestrova::string& typed, const Kestrova::string& took,
                           const Kestrova::string& takes);

// Shows, in a note that closes itself, that `field` shows `kept` in place of `typed`, a number
// it took but the item it edits keeps as another value (an effect keeps any negative duration
// as -1); the field's tooltip, when it has one, says what the item makes of its values.
void showKeptOtherNumberNote(const Kestrova::Widget& field, const Kestrova::string& typed, const Kestrova::string& kept);

// Shows, in a note that closes itself, the text the number field `field` did not take as typed
// (no number, beyond its range, or finer than its step), the field (by the label beside it, else
// its tooltip, else its name), the value it keeps or took instead and what it takes; for a text
// field, what its length limit left out and the limit. The application object installs it as
// the GUI manager's callback for refused input (GUIMgr::setOnInputRefused).
void showRefusedInputNote(Kestrova::Widget& field);
