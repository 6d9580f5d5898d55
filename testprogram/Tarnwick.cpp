// Tarnwick: a window that calls the nine functions of the Quorvane library on
// a PDF file and shows what each returns. The functions are imported by name
// and bound when the program starts: a missing library or name stops it
// before its window appears.
#include <exception>

#include "platform/Forms.h"
#include "testprogram/Tarnwick1.h"

using namespace quorvane;

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception& E) {
    Application->ShowException(E);
    return 1;
  }
  return 0;
}
