// The form of Tarnwick: its table, which every platform's window is built
// from, and its click handlers.
#include "testprogram/Tarnwick1.h"

#include "library/Quorvane.h"

namespace quorvane {

TForm1* Form1 = nullptr;

namespace {

// QuorvaneChar is wchar_t on Windows and char16_t elsewhere: UTF-16 units on
// both, the same as the form layer's texts.
static_assert(sizeof(QuorvaneChar) == sizeof(char16_t));

constexpr const char16_t* kForm1Caption = sizeof(void*) == 8
                                              ? u"Ostrelin ... call-/test-program for Quorvane.dll - 64 bit"
                                              : u"Ostrelin ... call-/test-program for Quorvane.dll - 32 bit";

constexpr TFontDescription kLabel1Font = {u"MS Sans Serif", -12, fsBold};

using TRow = TComponentDescription<TForm1>;

// In the form's order. Columns: creation, name, left, top, width, height,
// caption, tab order, OnClick, own font, label options.
constexpr TRow kForm1Components[] = {
    {CreateField<&TForm1::Label1>, "Label1", 288, 80, 217, 121,
     u"If you want to know the meaning of the returned values please read the document Quorvane.txt.", kNoTabStop,
     nullptr, &kLabel1Font, loWordWrap | loTransparent},
    {CreateField<&TForm1::Edit1>, "Edit1", 16, 16, 489, 21, u"", 0},
    {CreateField<&TForm1::Button1>, "Button1", 16, 48, 129, 25, u"load a file ...", 1, &TForm1::Button1Click},
    {CreateField<&TForm1::Button2>, "Button2", 152, 48, 129, 25, u"title", 2, &TForm1::Button2Click},
    {CreateField<&TForm1::Edit2>, "Edit2", 288, 48, 217, 21, u"", 3},
    {CreateField<&TForm1::Button3>, "Button3", 152, 240, 129, 25, u"version", 4, &TForm1::Button3Click},
    {CreateField<&TForm1::Button4>, "Button4", 152, 80, 129, 25, u"subject", 5, &TForm1::Button4Click},
    {CreateField<&TForm1::Button5>, "Button5", 152, 112, 129, 25, u"author", 6, &TForm1::Button5Click},
    {CreateField<&TForm1::Button6>, "Button6", 152, 144, 129, 25, u"made with", 7, &TForm1::Button6Click},
    {CreateField<&TForm1::Button7>, "Button7", 152, 176, 129, 25, u"the pdf-engine", 8, &TForm1::Button7Click},
    {CreateField<&TForm1::Button8>, "Button8", 152, 208, 129, 25, u"keywords", 9, &TForm1::Button8Click},
    {CreateField<&TForm1::Button9>, "Button9", 152, 272, 129, 25, u"created at", 10, &TForm1::Button9Click},
    {CreateField<&TForm1::Button10>, "Button10", 152, 304, 129, 25, u"modified at", 11, &TForm1::Button10Click},
    {CreateField<&TForm1::OpenDialog1>, "OpenDialog1"},
};

constexpr TFormDescription<TForm1> kForm1 = {
    "TForm1", "Form1", 220, 182, 644, 431, kForm1Caption, clBtnFace, {u"MS Sans Serif", -11, 0},
    kForm1Components};

// Passes the path box's text as it stands and shows what comes back. The text
// is copied at once: the library keeps it only until its next call.
void ShowAnswer(QuorvaneQuery Query, const TEdit& Path, TEdit& Answer) {
  const UnicodeString FileName = Path.Text();
  const QuorvaneChar* Text = Query(reinterpret_cast<const QuorvaneChar*>(FileName.c_str()));
  const UnicodeString Returned(reinterpret_cast<const char16_t*>(Text));
  Answer.SetText(Returned);
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) { ReadDescription(*this, kForm1); }

void TForm1::Button1Click(TObject*) {
  if (OpenDialog1->Execute()) Edit1->SetText(OpenDialog1->FileName());
}

void TForm1::Button2Click(TObject*) { ShowAnswer(GetPDFTitle, *Edit1, *Edit2); }
void TForm1::Button3Click(TObject*) { ShowAnswer(GetPDFVersion, *Edit1, *Edit2); }
void TForm1::Button4Click(TObject*) { ShowAnswer(GetPDFSubject, *Edit1, *Edit2); }
void TForm1::Button5Click(TObject*) { ShowAnswer(GetPDFAuthor, *Edit1, *Edit2); }
void TForm1::Button6Click(TObject*) { ShowAnswer(GetPDFCreator, *Edit1, *Edit2); }
void TForm1::Button7Click(TObject*) { ShowAnswer(GetPDFCreatedWith, *Edit1, *Edit2); }
void TForm1::Button8Click(TObject*) { ShowAnswer(GetPDFKeywords, *Edit1, *Edit2); }
void TForm1::Button9Click(TObject*) { ShowAnswer(GetPDFCreDateTime, *Edit1, *Edit2); }
void TForm1::Button10Click(TObject*) { ShowAnswer(GetPDFModDateTime, *Edit1, *Edit2); }

}  // namespace quorvane
