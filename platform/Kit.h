// Stand-ins for the PDF kit's other facilities: the page painter, font
// collections, annotation accessor, renderer, XMP metadata and the records
// and lists of its editing, rendering and extraction features.
//
// Documents, page trees and the engine create, feed and free these objects in
// passing; nothing the engine returns depends on them. Each stand-in accepts
// exactly the calls the engine makes and keeps what it is given, so that the
// calls can be seen in tests.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Base.h"

namespace quorvane {

class TPDFArray;
class TPDFDictionary;
class TPDFIndRef;
class TPDFTextList;

// A plain notification, as the kit's change events fire it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The page painter: holds the content text of the selected page's last
// content stream and reports changes to it through FOnChange.
class TPDFPainter : public TObject {
public:
  explicit TPDFPainter(TObject* AOwner) : FOwner(AOwner) {}

  // Forgets the source text; fires nothing.
  void Clear();
  // Takes the content text to paint on; fires nothing.
  void SetSource(AnsiString Value);
  const AnsiString& Source() const { return FSource; }
  // Appends painting operators to the source and fires FOnChange, as the
  // kit's drawing calls do.
  void Append(const AnsiString& Operators);

  TObject* Owner() const { return FOwner; }
  // Calls of Clear and SetSource so far.
  Integer ClearCount() const { return FClearCount; }
  Integer SetSourceCount() const { return FSetSourceCount; }

  TNotifyEvent FOnChange;
  Integer PDFPrecNum = 4;

private:
  TObject* FOwner;
  AnsiString FSource;
  Integer FClearCount = 0;
  Integer FSetSourceCount = 0;
};

// A collection of fonts for rendering or text extraction.
class TPDFFontCollection : public TObject {
public:
  bool FInstallFonts = false;
};

// The annotation accessor of a page tree: it holds the selected page's
// /Annots array.
class TPDFAnnots : public TObject {
public:
  void Attach(TPDFArray* Annots);
  void Clear();
  TPDFArray* Attached() const { return FAnnots; }

  // The kit's page search for annotation targets.
  std::function<Integer(TPDFIndRef* PageRef)> OnFindPage;

private:
  TPDFArray* FAnnots = nullptr;
};

// Text extracted from a page.
class TPDFTextList : public TObject {};

// Receives the renderer's text; the list it fills belongs to whoever takes it.
class TPDFTextFunnel : public TObject {
public:
  TPDFTextList* TakeTextList();

private:
  TPDFTextList* FTextList = nullptr;
  friend class TPDFRenderer;
};

enum TPDFRenderDestination { rdCanvas = 0, rdTextFunnel = 1 };

// The kit's renderer, used here for text extraction only.
class TPDFRenderer : public TObject {
public:
  explicit TPDFRenderer(TPDFFontCollection* AFonts) : FFonts(AFonts) {}
  ~TPDFRenderer() override;
  // Renders FPageDict into the funnel (a private one when none was given);
  // the funnel then holds an empty text list.
  void Run();
  TPDFTextFunnel* Funnel();
  void SetFunnel(TPDFTextFunnel* Value) { FFunnel = Value; }

  TPDFRenderDestination FDestination = rdCanvas;
  TPDFDictionary* FPageDict = nullptr;

private:
  TPDFFontCollection* FFonts;
  TPDFTextFunnel* FFunnel = nullptr;
  TPDFTextFunnel* FOwnFunnel = nullptr;
};

// Image, font, shader, tiling pattern, table and form objects of the kit's
// facilities; the reading road only keeps lists of them.
class TPDFImage : public TObject {};
class TPDFFont : public TObject {};
class TPDFShader : public TObject {};
class TPDFTilingPattern : public TObject {};
class TPDFTable : public TObject {};
class TPDFAcroForm : public TObject {};

// XMP metadata mirrored from the Info dictionary.
class TZerazoPDFLibraryXMP : public TObject {
public:
  // Takes the metadata packet text as it stands.
  void LoadFromString(const AnsiString& Packet) { FPacket = Packet; }
  const AnsiString& Packet() const { return FPacket; }

  WideString Title, Author, Subject, Keywords, Creator, Producer, CreationDate, ModDate, DCSubject;

private:
  AnsiString FPacket;
};

// Records of the kit's settings, filled with its defaults.
struct THTMLFont {
  AnsiString Name;
  double Size = 0.0;
  Integer Style = 0;
};

struct TTextExtractOptions {
  bool UseFontMetrics = true;
  bool KeepLineBreaks = true;
  double WordSpacing = 0.3;
  Integer Mode = 0;
};

struct TGDIPlusSettings {
  bool Antialias = true;
  bool SmoothImages = true;
  Integer TextRenderingHint = 0;
  double Gamma = 1.0;
};

struct TImageGDIPlusSettings {
  Integer InterpolationMode = 0;
};

}  // namespace quorvane
