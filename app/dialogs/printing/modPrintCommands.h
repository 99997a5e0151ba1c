#pragma once

class abiPrintCommands;

// The File menu's Page Setup and Print commands on the window's print options. Both report their
// errors themselves (titled "Page Setup" or "Print") and raise nothing.
namespace modPrintCommands {

// Makes the window's print options on first use; later, reads the printer again while its metrics
// could not be read.
void EnsurePrintDialog(abiPrintCommands &window);
// "Page Setup...": the page set-up dialog for the margins and paper.
void PageSetup(abiPrintCommands &window);
// "Print...": the print dialog, then the current image, or the chosen images through a batch print run.
void Print(abiPrintCommands &window);

} // namespace modPrintCommands
