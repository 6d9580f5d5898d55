// The form layer over GTK 3. A form is a GtkWindow holding a GtkFixed, on
// which every control sits at its position with its size; GtkFixed gives a
// child its minimum size, so the size asked for is the size it gets, once the
// style sheet below has taken away the theme's larger minimum heights. The
// tab order is the GtkFixed's focus chain. Fonts are asked for by family and
// pixel height; where the family is not installed, fontconfig picks the
// nearest sans-serif face. The button face colour of a form is the theme's
// window background, which GTK draws without being asked.
#include "platform/Forms.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "objects/ZerazoPDFLibraryUnicode.h"

namespace quorvane {

struct TNativeForm {
  GtkWidget* Window = nullptr;
  GtkCssProvider* Style = nullptr;
};

namespace {

std::string ToUTF8(const UnicodeString& S) {
  AnsiString Out;
  TranscodeUTF16ToUTF8(S, Out, ufUTF16, ufUTF8, bmConvert, emReplace);
  return Out;
}

UnicodeString FromUTF8(const char* S) {
  WideString Out;
  if (S) TranscodeUTF8ToUTF16(S, Out, ufUTF8, ufUTF16, bmConvert, emReplace);
  return Out;
}

std::string CssFont(const TFontDescription& Font) {
  const int Pixels = Font.Height < 0 ? -Font.Height : Font.Height;
  return std::string("font-family: \"") + ToUTF8(Font.Name) + "\", sans-serif; font-size: " +
         std::to_string(Pixels) + "px; font-weight: " + ((Font.Style & fsBold) ? "bold" : "normal") +
         "; font-style: normal;";
}

// The form's style sheet. Every node below the form takes the form's font
// (a control with its own font overrides it); edit boxes and buttons lose the
// theme's minimum height and most of its padding, so that they fit the
// heights of the form's table.
std::string StyleSheet(const TForm& Form) {
  const std::string Root = "#" + Form.ClassName;
  std::string Css = Root + ", " + Root + " * { " + CssFont(Form.Font) + " }\n" + Root +
                    " entry { min-height: 0; padding: 0 3px; }\n" + Root +
                    " button { min-height: 0; min-width: 0; padding: 0 4px; }\n";
  for (const TControl* Control : Form.Controls()) {
    if (!Control->Font) continue;
    const std::string Own = Root + " #" + Control->Name();
    Css += Own + ", " + Own + " * { " + CssFont(*Control->Font) + " }\n";
  }
  return Css;
}

void OnClicked(GtkButton*, gpointer Control) { static_cast<TControl*>(Control)->Click(); }

void OnWindowGone(GtkWidget*, gpointer Form) {
  auto* F = static_cast<TForm*>(Form);
  for (TControl* Control : F->Controls()) Control->SetHandle(nullptr);
  if (F == Application->MainForm()) Application->Terminate();
}

GtkWidget* MakeWidget(TControl& Control) {
  const std::string Text = ToUTF8(Control.Text());
  if (dynamic_cast<TEdit*>(&Control)) {
    GtkWidget* Entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(Entry), Text.c_str());
    return Entry;
  }
  if (dynamic_cast<TButton*>(&Control)) {
    GtkWidget* Button = gtk_button_new_with_label(Text.c_str());
    g_signal_connect(Button, "clicked", G_CALLBACK(OnClicked), &Control);
    return Button;
  }
  auto& Label = dynamic_cast<TLabel&>(Control);
  GtkWidget* Widget = gtk_label_new(Text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(Widget), (Label.Options & loWordWrap) != 0);
  gtk_label_set_line_wrap_mode(GTK_LABEL(Widget), PANGO_WRAP_WORD);
  gtk_label_set_xalign(GTK_LABEL(Widget), 0);
  gtk_label_set_yalign(GTK_LABEL(Widget), 0);
  // A GTK label draws no background of its own: it is always transparent.
  return Widget;
}

}  // namespace

UnicodeString TControl::Text() const {
  if (!FHandle) return FText;
  if (GTK_IS_ENTRY(FHandle)) return FromUTF8(gtk_entry_get_text(GTK_ENTRY(FHandle)));
  if (GTK_IS_BUTTON(FHandle)) return FromUTF8(gtk_button_get_label(GTK_BUTTON(FHandle)));
  return FromUTF8(gtk_label_get_text(GTK_LABEL(FHandle)));
}

void TControl::SetText(const UnicodeString& Value) {
  FText = Value;
  if (!FHandle) return;
  const std::string Text = ToUTF8(Value);
  if (GTK_IS_ENTRY(FHandle)) gtk_entry_set_text(GTK_ENTRY(FHandle), Text.c_str());
  else if (GTK_IS_BUTTON(FHandle)) gtk_button_set_label(GTK_BUTTON(FHandle), Text.c_str());
  else gtk_label_set_text(GTK_LABEL(FHandle), Text.c_str());
}

TForm::~TForm() {
  if (FNative) {
    if (FNative->Window) {
      g_signal_handlers_disconnect_by_data(FNative->Window, this);
      gtk_widget_destroy(FNative->Window);
    }
    if (FNative->Style) g_object_unref(FNative->Style);
  }
  delete FNative;
}

void* TForm::Handle() const { return FNative ? FNative->Window : nullptr; }

void TForm::Show() {
  if (Handle()) {
    gtk_window_present(GTK_WINDOW(Handle()));
    return;
  }
  FNative = new TNativeForm;
  GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  FNative->Window = Window;
  gtk_widget_set_name(Window, ClassName.c_str());
  gtk_window_set_title(GTK_WINDOW(Window), ToUTF8(Caption).c_str());
  gtk_window_move(GTK_WINDOW(Window), Left, Top);
  gtk_window_set_default_size(GTK_WINDOW(Window), ClientWidth, ClientHeight);
  g_signal_connect(Window, "destroy", G_CALLBACK(OnWindowGone), this);

  FNative->Style = gtk_css_provider_new();
  gtk_css_provider_load_from_data(FNative->Style, StyleSheet(*this).c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(Window), GTK_STYLE_PROVIDER(FNative->Style),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  GtkWidget* Fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(Window), Fixed);
  for (TControl* Control : Controls()) {
    GtkWidget* Widget = MakeWidget(*Control);
    gtk_widget_set_name(Widget, Control->Name().c_str());
    gtk_widget_set_size_request(Widget, Control->Width, Control->Height);
    gtk_widget_set_can_focus(Widget, Control->TabOrder != kNoTabStop);
    gtk_fixed_put(GTK_FIXED(Fixed), Widget, Control->Left, Control->Top);
    Control->SetHandle(Widget);
  }
  GList* Chain = nullptr;
  const std::vector<TControl*> Ordered = TabOrdered();
  for (TControl* Control : Ordered) Chain = g_list_append(Chain, Control->Handle());
  // The focus chain is the one way GTK 3 offers to give a container's
  // children a tab order of one's own.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(GTK_CONTAINER(Fixed), Chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_list_free(Chain);
  gtk_widget_show_all(Window);
  // Grabbed once shown, so that the containers know their focused child and
  // the first Tab moves on from it.
  if (!Ordered.empty()) gtk_widget_grab_focus(static_cast<GtkWidget*>(Ordered.front()->Handle()));
}

bool TOpenDialog::Execute() {
  auto* Form = dynamic_cast<TForm*>(Owner());
  GtkWindow* Parent = Form && Form->Handle() ? GTK_WINDOW(Form->Handle()) : nullptr;
  // The title the platform's dialog would show when none is set.
  GtkWidget* Dialog = gtk_file_chooser_dialog_new("Open", Parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  bool Chosen = false;
  if (gtk_dialog_run(GTK_DIALOG(Dialog)) == GTK_RESPONSE_ACCEPT) {
    // A file of a location that is not local has no path: nothing is chosen.
    if (char* Path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(Dialog))) {
      FFileName = FromUTF8(Path);
      g_free(Path);
      Chosen = true;
    }
  }
  gtk_widget_destroy(Dialog);
  return Chosen;
}

void TApplication::Initialize() {
  if (!gtk_init_check(nullptr, nullptr)) throw Exception("cannot open the display");
}

void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->Show();
  gtk_main();
}

void TApplication::Terminate() { gtk_main_quit(); }

void TApplication::ShowException(const std::exception& E) {
  std::fprintf(stderr, "%s\n", E.what());
  if (!FMainForm || !FMainForm->Handle()) return;
  GtkWidget* Box = gtk_message_dialog_new(GTK_WINDOW(FMainForm->Handle()), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", E.what());
  gtk_dialog_run(GTK_DIALOG(Box));
  gtk_widget_destroy(Box);
}

}  // namespace quorvane
