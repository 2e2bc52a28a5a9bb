#pragma once

#include <QFont>
#include <QIcon>

// The program's four windows, created once in this order and reachable from every handler
// by their global names: Form1 (splash, the application's main window), Form2 (the main
// window), Form3 (preview chooser), Form4 (About box).
class TForm1;
class TForm2;
class TForm3;
class TForm4;
extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TForm4 *Form4;

// Creates the four windows in order, hidden; creating Form2 runs its FormCreate.
void createForms();
// Runs the event loop, first showing the splash window, the application's main window; returns
// the loop's exit code once that window has closed. Once the splash has been drawn, the program's
// icon becomes the application's and the sound cues load into the sound server.
int runForms();
// Destroys them (at the end of the run, and between tests).
void destroyForms();

// Registers the pictures built into the windows (they live in a static library).
void loadBuiltInPictures();

// Makes Qt's own texts (its dialogs, buttons and standard context menus) Russian like the rest
// of the program, whatever the desktop's language: loads Qt's Russian translation from Qt's
// translations folder. False when it is not installed; Qt's texts then stay English.
bool loadQtTranslation();

// Tahoma 8 pt, 11 pixels high: the font of every window.
QFont programFont();
// The program's icon.
QIcon programIcon();
