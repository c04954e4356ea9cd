// The print command: the print dialog, then the job.
#include "app/main_window.h"

void Form1::printCommand() {}

void Form1::PrintLayout() {}
