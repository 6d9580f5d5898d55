// Tarnwick's one form: a box for the path of a PDF file, a button that fills
// it from the open-file dialog, nine buttons that each ask the library for one
// value of that file and show the answer in a second box, and a label that
// points to Quorvane.txt for the meaning of the answers. The form keeps
// nothing but what its boxes show.
#pragma once

#include "platform/Forms.h"

namespace quorvane {

class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* AOwner);

  TOpenDialog* OpenDialog1 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TEdit* Edit2 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  TButton* Button5 = nullptr;
  TButton* Button6 = nullptr;
  TButton* Button7 = nullptr;
  TButton* Button8 = nullptr;
  TButton* Button9 = nullptr;
  TButton* Button10 = nullptr;
  TLabel* Label1 = nullptr;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void Button10Click(TObject* Sender);
};

extern TForm1* Form1;

}  // namespace quorvane
