// A message box's text broken into lines that fit the screen, as SDL's box keeps each
// line whole however wide it is. Texts are Windows-1252, one byte a character.
#pragma once

#include <cstddef>
#include <string>

// The text in lines of at most columns characters: broken at the last space that fits
// (which the break takes), or inside a word longer than a line; its own breaks stay.
std::string WrappedMessageText(const std::string& text, std::size_t columns);

// How many characters a line of a box may have on a screen that many pixels wide: the box
// takes no more than two thirds of it, even in its font's widest letters.
std::size_t MessageColumns(int screenWidth);
