// The form layer of the test program: an application object, forms, edit
// boxes, push buttons, labels and the open-file dialog, enough for a window of
// fixed layout. A form is described once, as a table of its components with
// their positions, sizes, captions, tab order, fonts and click handlers
// (TFormDescription); each platform builds its native window from that table:
// Win32 windows on Windows (FormsWin32.cpp), GTK 3 widgets elsewhere
// (FormsGtk.cpp).
//
// Conventions:
//   - positions and sizes are pixels at 96 pixels per inch; a control's
//     position is relative to the client area of its form, a form's position is
//     that of its outer window on the screen;
//   - texts are UTF-16;
//   - a font height below zero is the character height in pixels, without the
//     internal leading (the only form the program's tables use);
//   - tab order counts from 0; kNoTabStop keeps a control out of it;
//   - a form owns its components and frees them with itself; the application
//     owns its forms;
//   - an exception that leaves a click handler is shown by the application and
//     goes no further; the event loop then goes on.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/Base.h"

namespace quorvane {

using UnicodeString = std::u16string;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The two system colours a form of this program names.
enum TColor { clBtnFace, clWindowText };

using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;

struct TFontDescription {
  const char16_t* Name;
  int Height;
  TFontStyles Style;
};

constexpr int kNoTabStop = -1;

// Options of a label.
constexpr uint8_t loWordWrap = 1;     // lines break between words at the label's width
constexpr uint8_t loTransparent = 2;  // the form's background shows through

class TForm;
class TApplication;
// What a backend keeps for a form's native window.
struct TNativeForm;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(std::string AName) { FName = std::move(AName); }
  const std::vector<TComponent*>& Components() const { return FComponents; }

private:
  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FComponents;  // owned, in the order of creation
};

// A visual control on a form. Its native counterpart exists while the form's
// window does; until then the properties are only kept.
class TControl : public TComponent {
public:
  using TComponent::TComponent;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TabOrder = kNoTabStop;
  const TFontDescription* Font = nullptr;  // nullptr: the form's font
  TNotifyEvent OnClick;

  // The caption of a button or label, the text of an edit box.
  UnicodeString Text() const;
  void SetText(const UnicodeString& Value);

  // Runs OnClick as a user's click does.
  void Click();
  // The native control (an HWND or a GtkWidget*), nullptr while there is none.
  void* Handle() const { return FHandle; }
  void SetHandle(void* AHandle) { FHandle = AHandle; }

protected:
  UnicodeString FText;

private:
  void* FHandle = nullptr;
};

class TEdit : public TControl {
public:
  using TControl::TControl;
};

class TButton : public TControl {
public:
  using TControl::TControl;
};

// A label keeps the size it is given; it never sizes itself to its text.
class TLabel : public TControl {
public:
  using TControl::TControl;
  uint8_t Options = 0;
};

// The platform's dialog for choosing one existing file, owned by a form.
class TOpenDialog : public TComponent {
public:
  using TComponent::TComponent;
  // Shows the dialog over the owning form. True when the user confirmed a
  // file: FileName then holds its full path; otherwise it is unchanged.
  bool Execute();
  const UnicodeString& FileName() const { return FFileName; }

private:
  UnicodeString FFileName;
};

// One row of a form's table: a component and its properties. Create makes
// the component, owned by the form, and stores it in the form's field.
template <class TFormClass>
struct TComponentDescription {
  TComponent* (*Create)(TFormClass& Form);
  const char* Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  const char16_t* Caption = u"";
  int TabOrder = kNoTabStop;
  void (TFormClass::*OnClick)(TObject* Sender) = nullptr;
  const TFontDescription* Font = nullptr;  // nullptr: the form's font
  uint8_t LabelOptions = 0;
};

template <class TFormClass>
struct TFormDescription {
  const char* ClassName;  // also the native window class
  const char* Name;
  int Left, Top, ClientWidth, ClientHeight;
  const char16_t* Caption;
  TColor Color;
  TFontDescription Font;
  std::span<const TComponentDescription<TFormClass>> Components;
};

// The Create of a row for the field Field of a form class:
// CreateField<&TMyForm::Edit1>.
template <class M>
struct TFieldOf;
template <class F, class T>
struct TFieldOf<T* F::*> {
  using Form = F;
  using Type = T;
};
template <auto Field>
TComponent* CreateField(typename TFieldOf<decltype(Field)>::Form& Form) {
  auto* Component = new typename TFieldOf<decltype(Field)>::Type(&Form);
  Form.*Field = Component;
  return Component;
}

class TForm : public TComponent {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  std::string ClassName;
  int Left = 0, Top = 0, ClientWidth = 0, ClientHeight = 0;
  UnicodeString Caption;
  TColor Color = clBtnFace;
  TFontDescription Font{u"", 0, 0};

  // The visual controls in the order of creation.
  std::vector<TControl*> Controls() const;
  // The same, sorted by tab order (controls without a tab stop left out).
  std::vector<TControl*> TabOrdered() const;
  // The native window (an HWND or a GtkWindow*), nullptr while there is none.
  void* Handle() const;
  TNativeForm* Native() const { return FNative; }

  // Makes the native window with its controls and shows it. The control
  // first in tab order gets the keyboard focus.
  void Show();

protected:
  // Builds the form from its table; Self is the form, as its own class.
  template <class TFormClass>
  void ReadDescription(TFormClass& Self, const TFormDescription<TFormClass>& Description) {
    ClassName = Description.ClassName;
    SetName(Description.Name);
    Left = Description.Left;
    Top = Description.Top;
    ClientWidth = Description.ClientWidth;
    ClientHeight = Description.ClientHeight;
    Caption = Description.Caption;
    Color = Description.Color;
    Font = Description.Font;
    for (const auto& Row : Description.Components) {
      TComponent* Component = Row.Create(Self);
      Component->SetName(Row.Name);
      auto* Control = dynamic_cast<TControl*>(Component);
      if (!Control) continue;
      Control->Left = Row.Left;
      Control->Top = Row.Top;
      Control->Width = Row.Width;
      Control->Height = Row.Height;
      Control->SetText(Row.Caption);
      Control->TabOrder = Row.TabOrder;
      Control->Font = Row.Font;
      if (auto* Label = dynamic_cast<TLabel*>(Control)) Label->Options = Row.LabelOptions;
      if (Row.OnClick)
        Control->OnClick = [&Self, Handler = Row.OnClick](TObject* Sender) { (Self.*Handler)(Sender); };
    }
  }

private:
  friend class TApplication;
  TNativeForm* FNative = nullptr;  // made by Show, freed with the form by the backend
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;
  // Connects to the platform's window system; raises Exception when there is
  // none to connect to.
  void Initialize();
  // Creates a form owned by the application; the first one is the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& Reference) {
    Reference = new TFormClass(this);
    if (!FMainForm) FMainForm = Reference;
  }
  TForm* MainForm() const { return FMainForm; }
  // Shows the main form and runs the event loop until it is closed.
  void Run();
  // Called by the backend when the main form's window has gone.
  void Terminate();
  // Reports an exception to the user (a message box, and on POSIX stderr).
  void ShowException(const std::exception& E);

private:
  TForm* FMainForm = nullptr;
};

// The one application object of the program.
extern TApplication* Application;

}  // namespace quorvane
