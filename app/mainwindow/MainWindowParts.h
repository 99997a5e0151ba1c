#pragma once
#include <QImage>
#include <optional>

// Lets the Batch List take pictures from the engine's decoded-input memo. The program calls it at
// start-up.
void installMainWindowParts();
// A decoded picture of that very file from the memo of the program's window's engine, the smallest it
// holds (full size or reduced); none when it holds no such.
std::optional<QImage> engineDecodedInput(const QString &path);
