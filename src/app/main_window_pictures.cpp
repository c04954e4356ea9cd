// Bringing a picture in, fitting it into the preview, dragging it on the paper and
// turning it.
#include "app/main_window.h"

void Form1::connectPictureHandlers() {}

void Form1::handleStartArgument() {}

void Form1::FitPreview() {}

bool Form1::LoadIntoPreview(const QString &, bool)
{
    return false;
}

void Form1::LoadHandoverFile(const QString &, const QString &) {}

void Form1::OpenPictureFile() {}

void Form1::RotatePicture() {}
