// The value texts the exports hand out, one per calling thread.
//
// An export returns a pointer into its thread's text, so calls on other threads
// never move or free it: it stays valid until the same thread stores its next
// value. When a thread ends, its text is kept until the next value stored in
// the process and freed then: a caller that makes one call at a time may fetch
// a value on a worker thread and read it after that thread has gone, and the
// texts of ended threads do not pile up. Unloading the library frees them all.
//
// Threads are told apart by a key of the platform's thread-local storage
// (pthread key, TLS index), not by C++ thread_local objects, whose destructors
// could run after an unloaded DLL's code has gone.
#pragma once

#include "platform/Base.h"

namespace quorvane {

// Library load: makes the per-thread key.
void StartResultTexts() noexcept;
// Library unload: frees every text and the key. Texts handed out before are
// invalid afterwards.
void StopResultTexts() noexcept;
// Replaces the calling thread's text by Value and returns its characters.
// Raises std::bad_alloc when no text can be made for the thread.
const char16_t* StoreResultText(WideString&& Value);
// The calling thread is ending: DLL_THREAD_DETACH calls this on Windows; on
// POSIX the key's destructor does the same work by itself.
void EndThreadResultText() noexcept;

}  // namespace quorvane
