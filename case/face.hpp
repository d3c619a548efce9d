// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The case's face: every fixed text, colour and mark that the form and the page show around
// the six boxes, each named once here. The form takes them by their enumerator; the page asks
// the core for them by the name in the row, so that no table of them is kept a second time in
// JavaScript. What changes with the case (a box's note, the result, the verdict, the report)
// comes from the session (case/session.hpp), not from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovcase {

enum class Text {
    WindowTitle,   // the form's title bar: "ZAVIR        KOV"
    WindowPurpose, // what the window's accessible name says after the title
    WindowDescription,
    Title, // the heading above the boxes
    TitleDescription,
    PictureFrameName,
    PictureFrameDescription,
    PictureName,
    ResultLabel,
    ResultLabelDescription,
    ResultName,
    ResultOpening, // what the result box tells before its first calculation
    ConclusionLabel,
    ConclusionLabelDescription,
    ConclusionName,
    FinishCaption,
    FinishDescription,
    WhatsThis,       // the boxes' context-menu entry that shows their note
    Recalculate,     // how to bring an out-of-date result up to date
    NoLongerMatches, // the first words of what an out-of-date result tells
    OutOfDateNote,   // the note under an out-of-date result
    LastCalculation, // before the report of the calculation an out-of-date result kept
};

struct TextRow
{
    Text text;
    std::string_view name; // what the page asks for
    std::string_view words;
};

// One row per Text, in its order.
inline constexpr TextRow textRows[] = {
    {Text::WindowTitle, "window-title", "ZAVIR        KOV"},
    {Text::WindowPurpose, "window-purpose", "cálculo de la fuerza de compresión del disco L5/S1"},
    {Text::WindowDescription, "window-description",
     "Seis datos de la persona y del levantamiento, el resultado y la conclusión"},
    {Text::Title, "title", "FUERZA DE COMPRESION DE DISCO (L5/S1)"},
    {Text::TitleDescription, "title-description", "Título del formulario"},
    {Text::PictureFrameName, "picture-frame-name", "Marco de la imagen"},
    {Text::PictureFrameDescription, "picture-frame-description",
     "Contiene la imagen que pregunta por el dato del cuadro activo"},
    {Text::PictureName, "picture-name", "Imagen de la pregunta"},
    {Text::ResultLabel, "result-label", "Resultado de la fuerza de compresion de disco en Kg."},
    {Text::ResultLabelDescription, "result-label-description",
     "Rótulo del resultado: la fuerza de compresión del disco, en kilogramos"},
    {Text::ResultName, "result-name", "Fuerza de compresión del disco"},
    {Text::ResultOpening, "result-opening",
     "Resultado en kilogramos fuerza; se calcula cada vez que este cuadro recibe el foco"},
    {Text::ConclusionLabel, "conclusion-label", "Conclusión:"},
    {Text::ConclusionLabelDescription, "conclusion-label-description",
     "Rótulo del cuadro que dice si el levantamiento es seguro o peligroso"},
    {Text::ConclusionName, "conclusion-name", "Conclusión"},
    {Text::FinishCaption, "finish-caption", "Terminar"},
    {Text::FinishDescription, "finish-description", "Cierra el formulario y termina el programa"},
    {Text::WhatsThis, "whats-this", "¿Qué es esto?"},
    {Text::Recalculate, "recalculate", "Vuelva a este cuadro para recalcular"},
    {Text::NoLongerMatches, "no-longer-matches", "Este resultado ya no corresponde a los datos"},
    {Text::OutOfDateNote, "out-of-date-note",
     "El resultado ya no corresponde a los valores: vuelva al cuadro del resultado"},
    {Text::LastCalculation, "last-calculation", "Último cálculo:"},
};

constexpr std::string_view text(Text which)
{
    return textRows[static_cast<std::size_t>(which)].words;
}

// The text of that name; nothing for a name no row has.
std::optional<std::string_view> textNamed(std::string_view name);

// As 0xRRGGBB.
enum class Colour {
    MarkFill,        // behind the text of a box whose value is not what was typed
    MarkFrame,       // the frame and sign of such a box, dark enough to stand out from both
    MarkSign,        // the "!" or "0" inside the sign
    OutOfDateFigure, // an out-of-date figure, on the result box's white
    // A verdict not to be taken as it stands: out of date, or worked out with boxes counted
    // as 0. Its box is disabled and shows the window's grey behind it, on which the figure's
    // grey would fall a hair short of 4.5:1, so it is darker.
    GreyedVerdict,
};

struct ColourRow
{
    Colour colour;
    std::string_view name;
    std::uint32_t rgb;
};

inline constexpr ColourRow colourRows[] = {
    {Colour::MarkFill, "mark", 0xFFF4CE},
    {Colour::MarkFrame, "mark-frame", 0x7A4B00},
    {Colour::MarkSign, "mark-sign", 0xFFFFFF},
    {Colour::OutOfDateFigure, "stale", 0x6D6D6D},
    {Colour::GreyedVerdict, "stale-verdict", 0x5F5F5F},
};

constexpr std::uint32_t colour(Colour which)
{
    return colourRows[static_cast<std::size_t>(which)].rgb;
}

std::optional<std::uint32_t> colourNamed(std::string_view name);

constexpr std::uint32_t rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
}

// The sign a marked box shows at its left.
enum class BoxMark { None, NotAsTyped, CountedAsZero };
constexpr std::string_view markSign(BoxMark mark)
{
    switch (mark) {
    case BoxMark::NotAsTyped:
        return "!";
    case BoxMark::CountedAsZero:
        return "0";
    case BoxMark::None:
        break;
    }
    return {};
}

} // namespace kovcase
