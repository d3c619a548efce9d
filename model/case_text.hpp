// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/case_entries.hpp"
#include "model/assessment.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kovcore {

// The words the program says about a case, in UTF-8, built in one place for every screen and
// page that shows them: the form's boxes and result, kovcalc, the web page and the report.

// How much of a typed text a note quotes, in UTF-16 code units: what a text box shows.
inline constexpr std::size_t boxTextLength = 24;

// A typed text as a note quotes it: without the blanks around it that number reading passes
// over (spaces, tabs, line breaks), every character that shows nothing (a no-break or thin
// space, a byte-order mark, a control) shown by a mark ("␣" for a space, "¤" for the rest:
// marks the form's fonts have, unlike the control pictures), and cut short with "…" when
// longer than `longest` UTF-16 code units (a text box's 24 by default; kovcalc's messages
// allow more).
std::string quoted(std::string_view typed, std::size_t longest = boxTextLength);

// What each mark quoted() put in for a character that shows nothing stands for, after the
// quote: " (␣ es U+00A0, espacio de no separación)"; empty when there is none.
std::string unseenCharactersNote(std::string_view typed);

// The same between guillemets, with the line breaks and tabs inside shown as spaces, as a note
// or a message names a text that is not a number («diez»).
std::string inGuillemets(std::string_view typed, std::size_t longest = boxTextLength);

// The value a calculation uses for a field, as a note or a report writes it: what the box shows
// since its last commit, a bound or a rounded value in the decimal mark the user typed ("2,1");
// "0" for a field never committed.
std::string usedText(const FieldEntry &entry);

// A figure of the result box's pattern said as a number in a sentence or a table: ".5" as
// 0.5, "19." as 19, "." (no force at all) as 0.
std::string forceFigure(double r);

// What a box shows next to a value it did not keep: what was typed and what is used
// ("Se escribió 60; el máximo es 50, se usa 50"). Empty for a value kept as typed and for a
// field never committed.
std::string commitNote(const FieldEntry &entry);

// What a box never committed shows once a calculation has counted it as 0; `shown` is the
// box's text.
std::string countedAsZeroNote(std::string_view shown);

// What a case counted with boxes never visited as 0 is called, wherever it is said: the
// conclusion, the reports, the report page.
inline constexpr std::string_view incompleteCase = "Caso incompleto";

// Whether a calculation on these entries counts the field as 0: the force reads it, and its box
// was never committed. countsZeros: whether it counts any.
bool countedAsZero(const CaseEntries &entries, Field field);
bool countsZeros(const CaseEntries &entries);

// What a report says of such a case, naming the boxes ("Caso incompleto: calculado con 0 en
// estatura y peso del objeto."); empty when every box the force reads was visited.
std::string incompleteCaseNote(const CaseEntries &entries);

// What a calculation tells, in words: the force in kilograms and newtons, the verdict, the
// heaviest object that is safe in the posture, every value used that is not the one typed, in
// kovcalc's words ("Valores ajustados: peso del objeto: 60 → 50; ángulo del antebrazo: 90,6 →
// 91"). When boxes were never visited and counted as 0 it makes neither the verdict nor the
// heaviest-safe claim, and ends saying the case is incomplete ("Caso incompleto: calculado con 0
// en estatura.").
std::string resultReportText(const Assessment &assessment, const CaseEntries &entries);

// The same for a screen reader that has just read the figure from the result box, so it is
// not said twice: the verdict, the newtons, the heaviest safe object and the values adjusted.
// A case counted with 0 is said to be incomplete first, with the note under the result
// (countedAsZeroResultNote), then the newtons and the values adjusted.
std::string spokenResultReport(const Assessment &assessment, const CaseEntries &entries);

// kovcalc's line for the heaviest safe object: "Peso máximo seguro del objeto en esta postura:
// 7.90 kg", or that there is none.
std::string heaviestSafeLine(const std::optional<int> &hundredths);

// The note under the result of a calculation that counted boxes never visited as 0, naming
// them ("Calculado con 0 en: estatura y peso del objeto. Pase por esos cuadros para usar sus
// valores."); empty when every box was visited.
std::string countedAsZeroResultNote(const CaseEntries &entries);

// When a lift is safe and when dangerous, as a sentence.
std::string verdictRuleText();

// A field's unit and range, as the page writes it under the box's name and the descriptions and
// questions below say it: "en kilogramos, de 40 a 150".
std::string unitAndRange(Field field);

// What a box is for, as its accessible description says it: its name, unit and range, and how
// an angle is measured ("Peso de la persona, en kilogramos, de 40 a 150").
std::string fieldDescription(Field field);

// What the box's prompt picture asks, in words, for whoever cannot see it ("¿Cuál es el peso
// de la persona? Responda en kilogramos, de 40 a 150.").
std::string promptQuestion(Field field);

} // namespace kovcore
