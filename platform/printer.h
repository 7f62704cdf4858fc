// The program's printer, as the class library keeps one for the whole program: the print and printer setup
// dialogs change it, printing draws on it. Tests point it at a printer of their own (PDF output).
#pragma once

class QPrinter;

QPrinter& Printer();
void SetPrinter(QPrinter* printer);  // not owned; null: the program's own printer again
