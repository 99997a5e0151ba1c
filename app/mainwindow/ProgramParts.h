#pragma once

// Installs what the core reaches without knowing it: the factory of the main window that StartApp
// creates, and the program-wide batch log that the application object creates with itself and Main
// releases after it. main calls it first; the application's test programs too.
void installProgramParts();
