// The Resource Records page of the advanced panel, once with each record
// panel shown, as PNG files for the screenshot renderer.
#pragma once

#include <QDir>

// Runs the advanced panel on the current machine root and writes the
// pictures into `out`; answers how many were written.
int WriteRecordsScreenshots(const QDir& out);
// How many it writes when all goes well.
int RecordsScreenshotCount();
