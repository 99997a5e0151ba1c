#pragma once

class QWidget;
class clsImageEditor;

// Makes the image engine open the program's own dialogs: the colour, compression, free-rotate and
// image information dialogs (DialogFactory) and the thumbnail preview (frmTNPreview, working on the
// engine's thumbnail operations and following its broadcaster's ThumbNailInfo).
//
// The main window calls it once, after creating the engine; Owner (the main window) becomes the
// parent of every dialog and may be null. The installed dialogs belong to the engine and go with it;
// installing again replaces them. Tests of the engine alone give it scripted dialogs instead
// (clsImageEditor::setDialogs); tests of a dialog's callers replace the dialog in DialogFactory.
void installEngineDialogs(clsImageEditor &Engine, QWidget *Owner = nullptr);
