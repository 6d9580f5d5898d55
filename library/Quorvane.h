/* Quorvane: the document information of a PDF file through nine functions.
 *
 * Each function takes the path of a PDF file as a null-terminated UTF-16 string
 * and returns a null-terminated UTF-16 text: the value asked for, or one of the
 * error-code texts "9001" (no such file), "9002" (the path does not contain
 * ".PDF", compared after upper-casing), "9004" (the file could not be loaded),
 * "9005" (encrypted, and the empty password opens it neither as user nor as
 * owner, or an encryption the standard security handler does not accept),
 * "9999" (an unexpected failure). A value that reads like an error code is
 * still a value. An absent entry gives an empty text. Quorvane.txt beside the
 * library tells the details.
 *
 * Characters: UTF-16 in machine order. On Windows that is wchar_t, so a
 * caller passes and reads wide strings directly; elsewhere it is char16_t.
 *
 * Lifetime of the returned text: never NULL and never to be freed. An error-code
 * text is a constant of the library, valid while it is loaded. A value stays
 * valid until the calling thread next gets a value from the library, or until
 * the library is unloaded; once that thread has ended, until the next call in
 * the process that gets a value. A caller that makes one call at a time may
 * rely on the simpler rule: copy the text before the next call.
 *
 * Threads: any number of threads may call at once, on the same file or on
 * different ones.
 *
 * Calling convention: __stdcall in 32-bit Windows builds (the argument on the
 * stack, removed by the function), the platform's one convention elsewhere.
 * The exported names are undecorated in every build.
 */
#ifndef QUORVANE_H
#define QUORVANE_H

#if defined(_WIN32)
#  if !defined(_WIN64)
#    define QUORVANE_CALL __stdcall
#  else
#    define QUORVANE_CALL
#  endif
#  if defined(QUORVANE_BUILD)
/* The export table comes from Quorvane.def. */
#    define QUORVANE_API
#  else
#    define QUORVANE_API __declspec(dllimport)
#  endif
typedef wchar_t QuorvaneChar;
#else
#  define QUORVANE_CALL
#  if defined(__GNUC__)
#    define QUORVANE_API __attribute__((visibility("default")))
#  else
#    define QUORVANE_API
#  endif
#  if !defined(__cplusplus)
#    include <uchar.h>
#  endif
typedef char16_t QuorvaneChar;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The shape of every export, for callers that look them up at run time. */
typedef const QuorvaneChar* (QUORVANE_CALL* QuorvaneQuery)(const QuorvaneChar* FileName);

/* Info /Title; the path is checked as given. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFTitle(const QuorvaneChar* FileName);
/* Info /Subject; the path is checked as given. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFSubject(const QuorvaneChar* FileName);
/* The seven below check the path with control characters and blanks removed
 * from both ends, and load it as given. */
/* Info /Author. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFAuthor(const QuorvaneChar* FileName);
/* Info /Creator: the application in which the document was first made. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFCreator(const QuorvaneChar* FileName);
/* Info /Producer: the PDF engine that wrote the file. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFCreatedWith(const QuorvaneChar* FileName);
/* Info /Keywords. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFKeywords(const QuorvaneChar* FileName);
/* The version of the file header, such as "1.7". */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFVersion(const QuorvaneChar* FileName);
/* Info /CreationDate as a 23-character PDF date, "D:YYYYMMDDHHmmSSOHH'mm'",
 * or empty. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFCreDateTime(const QuorvaneChar* FileName);
/* Info /ModDate in the same form. */
QUORVANE_API const QuorvaneChar* QUORVANE_CALL GetPDFModDateTime(const QuorvaneChar* FileName);

#ifdef __cplusplus
}
#endif

#endif /* QUORVANE_H */
