// The form layer over Win32. A form is an overlapped window of its own class,
// sized so that its client area has the form's size; each control is a child
// window of the system classes EDIT, BUTTON and STATIC. The children are
// made in tab order, so that the dialog manager (IsDialogMessageW in the
// event loop) moves the focus with Tab and Shift+Tab in that order. A form
// remembers its focused control when it is deactivated (by the file dialog,
// say) and gives the focus back when it is active again.
#include "platform/Forms.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

namespace quorvane {

struct TNativeForm {
  HWND Window = nullptr;
  HWND Focused = nullptr;  // the control that had the focus when the form was left
  std::vector<HFONT> Fonts;
};

namespace {

// Longest path the wide file functions take (with the \\?\ prefix); a longer
// choice makes the dialog fail, and so counts as no choice.
constexpr DWORD kDialogPathChars = 32768;
// Control identifiers start above the dialog manager's IDOK and IDCANCEL,
// which it sends for Enter and Escape.
constexpr int kFirstControlId = 100;

const wchar_t* Wide(const UnicodeString& S) { return reinterpret_cast<const wchar_t*>(S.c_str()); }

HFONT MakeFont(const TFontDescription& Font) {
  return CreateFontW(Font.Height, 0, 0, 0, (Font.Style & fsBold) ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, Wide(Font.Name));
}

TForm* FormOf(HWND Window) { return reinterpret_cast<TForm*>(GetWindowLongPtrW(Window, GWLP_USERDATA)); }
TControl* ControlOf(HWND Window) {
  return reinterpret_cast<TControl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

LRESULT HandleMessage(TForm& Form, TNativeForm& Native, HWND Window, UINT Message, WPARAM W, LPARAM L) {
  switch (Message) {
    case WM_COMMAND:
      if (HIWORD(W) == BN_CLICKED && L && LOWORD(W) >= kFirstControlId) {
        if (TControl* Control = ControlOf(reinterpret_cast<HWND>(L))) Control->Click();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (auto* Label = dynamic_cast<TLabel*>(ControlOf(reinterpret_cast<HWND>(L)));
          Label && (Label->Options & loTransparent)) {
        SetBkMode(reinterpret_cast<HDC>(W), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(W) == WA_INACTIVE) {
        HWND Focus = GetFocus();
        if (Focus && IsChild(Window, Focus)) Native.Focused = Focus;
      } else if (Native.Focused && IsWindow(Native.Focused)) {
        SetFocus(Native.Focused);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (Native.Focused && IsWindow(Native.Focused)) SetFocus(Native.Focused);
      return 0;
    case WM_DESTROY:
      for (TControl* Control : Form.Controls()) Control->SetHandle(nullptr);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
      Native.Window = nullptr;
      if (&Form == Application->MainForm()) Application->Terminate();
      break;
  }
  return DefWindowProcW(Window, Message, W, L);
}

LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_NCCREATE) {
    auto* Create = reinterpret_cast<CREATESTRUCTW*>(L);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  TForm* Form = FormOf(Window);
  TNativeForm* Native = Form ? Form->Native() : nullptr;
  if (!Native) return DefWindowProcW(Window, Message, W, L);
  // No exception may pass back into the system's code.
  try {
    return HandleMessage(*Form, *Native, Window, Message, W, L);
  } catch (const std::exception& E) {
    Application->ShowException(E);
  } catch (...) {
    Application->ShowException(Exception("Unknown exception"));
  }
  return 0;
}

int SystemColour(TColor Color) { return Color == clWindowText ? COLOR_WINDOWTEXT : COLOR_BTNFACE; }

void RegisterFormClass(const std::wstring& Name, TColor Color) {
  WNDCLASSEXW Class{};
  if (GetClassInfoExW(GetModuleHandleW(nullptr), Name.c_str(), &Class)) return;
  Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = FormProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(SystemColour(Color) + 1));
  Class.lpszClassName = Name.c_str();
  RegisterClassExW(&Class);
}

std::wstring WideFromNarrow(const std::string& S) { return std::wstring(S.begin(), S.end()); }

}  // namespace

UnicodeString TControl::Text() const {
  if (!FHandle) return FText;
  HWND Window = static_cast<HWND>(FHandle);
  std::wstring Buffer(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  Buffer.resize(static_cast<size_t>(GetWindowTextW(Window, Buffer.data(), static_cast<int>(Buffer.size()))));
  return UnicodeString(Buffer.begin(), Buffer.end());
}

void TControl::SetText(const UnicodeString& Value) {
  FText = Value;
  if (FHandle) SetWindowTextW(static_cast<HWND>(FHandle), Wide(Value));
}

TForm::~TForm() {
  if (!FNative) return;
  if (FNative->Window) {
    SetWindowLongPtrW(FNative->Window, GWLP_USERDATA, 0);
    DestroyWindow(FNative->Window);
  }
  for (HFONT Font : FNative->Fonts) DeleteObject(Font);
  delete FNative;
}

void* TForm::Handle() const { return FNative ? FNative->Window : nullptr; }

void TForm::Show() {
  if (Handle()) {
    ShowWindow(FNative->Window, SW_SHOW);
    return;
  }
  FNative = new TNativeForm;
  const std::wstring Class = WideFromNarrow(ClassName);
  RegisterFormClass(Class, Color);
  constexpr DWORD Style = WS_OVERLAPPEDWINDOW;
  RECT Frame = {0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&Frame, Style, FALSE, 0);
  HWND Window = CreateWindowExW(0, Class.c_str(), Wide(Caption), Style, Left, Top, Frame.right - Frame.left,
                                Frame.bottom - Frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!Window) throw EOSError("cannot create the window of " + Name());
  FNative->Window = Window;
  HFONT FormFont = MakeFont(Font);
  FNative->Fonts.push_back(FormFont);
  SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont), FALSE);

  // Tab stops first, in tab order, then the rest: the dialog manager follows
  // the order in which the children were made.
  std::vector<TControl*> Made = TabOrdered();
  for (TControl* Control : Controls())
    if (Control->TabOrder == kNoTabStop) Made.push_back(Control);
  int Id = kFirstControlId;
  for (TControl* Control : Made) {
    const wchar_t* SystemClass = L"STATIC";
    DWORD ControlStyle = WS_CHILD | WS_VISIBLE;
    DWORD ExStyle = 0;
    if (dynamic_cast<TEdit*>(Control)) {
      SystemClass = L"EDIT";
      ControlStyle |= ES_LEFT | ES_AUTOHSCROLL;
      ExStyle = WS_EX_CLIENTEDGE;
    } else if (dynamic_cast<TButton*>(Control)) {
      SystemClass = L"BUTTON";
      ControlStyle |= BS_PUSHBUTTON;
    } else if (auto* Label = dynamic_cast<TLabel*>(Control)) {
      ControlStyle |= (Label->Options & loWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP;
    }
    if (Control->TabOrder != kNoTabStop) ControlStyle |= WS_TABSTOP;
    HWND Child = CreateWindowExW(ExStyle, SystemClass, Wide(Control->Text()), ControlStyle, Control->Left,
                                 Control->Top, Control->Width, Control->Height, Window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id++)), GetModuleHandleW(nullptr),
                                 nullptr);
    if (!Child) throw EOSError("cannot create the control " + Control->Name());
    SetWindowLongPtrW(Child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Control));
    HFONT ControlFont = FormFont;
    if (Control->Font) {
      ControlFont = MakeFont(*Control->Font);
      FNative->Fonts.push_back(ControlFont);
    }
    SendMessageW(Child, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont), FALSE);
    Control->SetHandle(Child);
  }
  ShowWindow(Window, SW_SHOWNORMAL);
  UpdateWindow(Window);
  const std::vector<TControl*> Ordered = TabOrdered();
  if (!Ordered.empty()) {
    FNative->Focused = static_cast<HWND>(Ordered.front()->Handle());
    SetFocus(FNative->Focused);
  }
}

bool TOpenDialog::Execute() {
  auto* Form = dynamic_cast<TForm*>(Owner());
  std::wstring Buffer(kDialogPathChars, L'\0');
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = Form ? static_cast<HWND>(Form->Handle()) : nullptr;
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = kDialogPathChars;
  Dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&Dialog)) return false;
  Buffer.resize(wcslen(Buffer.c_str()));
  FFileName.assign(Buffer.begin(), Buffer.end());
  return true;
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);
}

void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->Show();
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    HWND Form = FMainForm->Handle() ? static_cast<HWND>(FMainForm->Handle()) : nullptr;
    if (Form && IsDialogMessageW(Form, &Message)) continue;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::ShowException(const std::exception& E) {
  const std::string Text = E.what();
  const std::wstring Wide(Text.begin(), Text.end());
  HWND Owner = FMainForm ? static_cast<HWND>(FMainForm->Handle()) : nullptr;
  MessageBoxW(Owner, Wide.c_str(), L"Error", MB_OK | MB_ICONSTOP);
}

}  // namespace quorvane
