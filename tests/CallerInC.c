/* A caller written in C that binds the nine exports at load time, through the
 * import table (Windows) or the dynamic linker (ELF), as a program including
 * Quorvane.h does. In the 32-bit Windows build this links the stdcall names
 * of the import library against the undecorated exports. Exit status 0 when
 * every export answers "9001" for NULL and for an empty path. */
#include <stdio.h>

#include "library/Quorvane.h"

static int IsText(const QuorvaneChar* S, const char* Expected) {
  size_t I = 0;
  if (!S) return 0;
  for (; Expected[I]; ++I)
    if (S[I] != (QuorvaneChar)Expected[I]) return 0;
  return S[I] == 0;
}

int main(void) {
  static const QuorvaneChar Empty[1] = {0};
  const QuorvaneQuery Queries[9] = {GetPDFTitle,    GetPDFSubject, GetPDFAuthor,      GetPDFCreator,
                                    GetPDFCreatedWith, GetPDFKeywords, GetPDFVersion, GetPDFCreDateTime,
                                    GetPDFModDateTime};
  int Failed = 0;
  for (int I = 0; I < 9; ++I) {
    if (!IsText(Queries[I](NULL), "9001") || !IsText(Queries[I](Empty), "9001")) {
      printf("export %d: unexpected answer\n", I);
      Failed = 1;
    }
  }
  if (!Failed) printf("9 exports bound at load time, all answer 9001 for NULL and an empty path\n");
  return Failed;
}
