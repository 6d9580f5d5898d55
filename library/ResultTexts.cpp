#include "library/ResultTexts.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace quorvane {

namespace {

struct TResultSlot {
  WideString Text;
  TResultSlot* Prev = nullptr;
  TResultSlot* Next = nullptr;
  bool Orphaned = false;  // its thread has ended
};

// Every slot, of live and of ended threads. Plain pointers and a mutex without
// a destructor of its own, so that nothing here depends on the order in which
// static objects go at unload.
std::mutex GSlotsLock;
TResultSlot* GSlots = nullptr;
std::atomic<bool> GHasOrphans{false};

#ifdef _WIN32
DWORD GKey = TLS_OUT_OF_INDEXES;
bool GKeyMade = false;
TResultSlot* ThreadSlot() { return static_cast<TResultSlot*>(TlsGetValue(GKey)); }
bool SetThreadSlot(TResultSlot* Slot) { return TlsSetValue(GKey, Slot) != 0; }
#else
pthread_key_t GKey;
bool GKeyMade = false;
TResultSlot* ThreadSlot() { return static_cast<TResultSlot*>(pthread_getspecific(GKey)); }
bool SetThreadSlot(TResultSlot* Slot) { return pthread_setspecific(GKey, Slot) == 0; }
#endif

// Without a key (the platform had none left) every thread shares one slot, as
// a library without thread support would; stores then at least do not tear.
TResultSlot* GSharedSlot = nullptr;

void Link(TResultSlot* Slot) {
  Slot->Next = GSlots;
  if (GSlots) GSlots->Prev = Slot;
  GSlots = Slot;
}

void Unlink(TResultSlot* Slot) {
  if (Slot->Prev) Slot->Prev->Next = Slot->Next;
  else GSlots = Slot->Next;
  if (Slot->Next) Slot->Next->Prev = Slot->Prev;
  Slot->Prev = Slot->Next = nullptr;
}

void FreeChain(TResultSlot* Chain) noexcept {
  while (Chain) {
    TResultSlot* Next = Chain->Next;
    delete Chain;
    Chain = Next;
  }
}

// Frees the slots of ended threads; their texts were valid until this store.
void FreeOrphans() noexcept {
  TResultSlot* Dead = nullptr;
  {
    std::lock_guard<std::mutex> Lock(GSlotsLock);
    for (TResultSlot* S = GSlots; S;) {
      TResultSlot* Next = S->Next;
      if (S->Orphaned) {
        Unlink(S);
        S->Next = Dead;
        Dead = S;
      }
      S = Next;
    }
    GHasOrphans.store(false, std::memory_order_relaxed);
  }
  FreeChain(Dead);  // outside the lock: a thread ending meanwhile need not wait
}

void Orphan(TResultSlot* Slot) noexcept {
  if (!Slot) return;
  std::lock_guard<std::mutex> Lock(GSlotsLock);
  Slot->Orphaned = true;
  GHasOrphans.store(true, std::memory_order_relaxed);
}

#ifndef _WIN32
extern "C" void EndThreadSlot(void* Slot) { Orphan(static_cast<TResultSlot*>(Slot)); }
#endif

}  // namespace

void StartResultTexts() noexcept {
#ifdef _WIN32
  GKey = TlsAlloc();
  GKeyMade = GKey != TLS_OUT_OF_INDEXES;
#else
  GKeyMade = pthread_key_create(&GKey, EndThreadSlot) == 0;
#endif
}

void StopResultTexts() noexcept {
  if (GKeyMade) {
    // No thread that ends from now on reaches this library's code.
#ifdef _WIN32
    TlsFree(GKey);
#else
    pthread_key_delete(GKey);
#endif
    GKeyMade = false;
  }
  TResultSlot* All;
  {
    std::lock_guard<std::mutex> Lock(GSlotsLock);
    All = GSlots;
    GSlots = nullptr;
    GSharedSlot = nullptr;
    GHasOrphans.store(false, std::memory_order_relaxed);
  }
  FreeChain(All);
}

const char16_t* StoreResultText(WideString&& Value) {
  if (GHasOrphans.load(std::memory_order_relaxed)) FreeOrphans();
  if (!GKeyMade) {
    std::lock_guard<std::mutex> Lock(GSlotsLock);
    if (!GSharedSlot) {
      GSharedSlot = new TResultSlot;
      Link(GSharedSlot);
    }
    GSharedSlot->Text = std::move(Value);
    return GSharedSlot->Text.c_str();
  }
  TResultSlot* Slot = ThreadSlot();
  if (!Slot) {
    auto Fresh = std::make_unique<TResultSlot>();
    if (!SetThreadSlot(Fresh.get())) throw std::bad_alloc();
    Slot = Fresh.release();
    std::lock_guard<std::mutex> Lock(GSlotsLock);
    Link(Slot);
  }
  Slot->Text = std::move(Value);  // a move: nothing to allocate, nothing to fail
  return Slot->Text.c_str();
}

void EndThreadResultText() noexcept {
#ifdef _WIN32
  if (!GKeyMade) return;
  TResultSlot* Slot = ThreadSlot();
  if (!Slot) return;
  SetThreadSlot(nullptr);
  Orphan(Slot);
#endif
}

}  // namespace quorvane
