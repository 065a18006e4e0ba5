// depthweave pdf: the print as a one-page PDF, for those with no PostScript printer or viewer:
// the same 1280 x 1033 dots as the PostScript document (read back out of it), embedded as one
// lossless image, and placed and captioned on a letter page as the document places them.
#include <ostream>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/output_plan.h"
#include "cli/picture_options.h"
#include "cli/print_commands.h"
#include "cli/print_dots.h"
#include "cli/printable_stream.h"
#include "make/image_output.h"
#include "pdf/pdf_writer.h"
#include "platform/dos/runtime_error.h"
#include "platform/host/host_output_error.h"
#include "platform/host/standard_output.h"

namespace dw {
namespace {

constexpr const char* kPdfUsage =
    "Usage: depthweave pdf FILE... [-o OUT] [--density N] [--invert]\n"
    "Writes the print of each depth picture FILE as a one-page PDF: the same\n"
    "1280 x 1033 dots as 'depthweave ps', placed and captioned on a letter page as\n"
    "the PostScript document places them.\n"
    "  -o OUT        where to write it; '-' for standard output; DIR/ for a folder,\n"
    "                where each is named as beside its picture (default: beside\n"
    "                FILE, its name up to the first '.' followed by 'pdf'; a name\n"
    "                without a '.' followed by '.pdf')\n"
    "  --density N   white dots in 256 (0..255; the program's start value is 125)\n"
    "  --invert      use every depth level d as 63 - d\n"
    "Several files: one line each, going on after a bad one; exit status 1 if any\n"
    "failed.\n";

// The PostScript document's page, in PDF: the caption turned by 90 degrees along the left
// margin (Helvetica-Bold 10, from 30, 20: the title half an inch up, the credit 8.875 inches
// up), and the image turned the same way with its lower left corner at 8 inches across and
// 0.75 inch up, 10 inches long and 7.5 inches across, its first row at the top.
std::string PrintPageContent(const std::string& title) {
  return "BT /F0 10 Tf 0 1 -1 0 30 20 Tm 36 0 Td " + PdfText(title) +
         " Tj ET\n"
         "BT /F0 10 Tf 0 1 -1 0 30 20 Tm 639 0 Td (Created by Depthweave) Tj ET\n"
         "q 0 1 -1 0 576 54 cm 720 0 0 540 0 0 cm /Im0 Do Q\n";
}

// One picture's PDF; 0 when it was written, 1 when not (the reason said on err).
int WriteOnePdf(const std::string& path, const std::string& target, const PictureOptions& options,
                const OutputPlan& plan, std::ostream& out, std::ostream& err) {
  if (!MayWriteOutput(plan, path, target, "pdf", err)) return 1;
  if (RefusesBinaryOnTerminal(target, "a PDF document", "pdf", err)) return 1;
  try {
    auto batch = StartPictureBatch(path, kViewPostScript, options.settings);
    if (!PictureIsDrawable(*batch, path, err, "pdf")) return 1;
    std::vector<uint8_t> dots;
    std::string title;
    if (!PrintDotsOfPicture(*batch, dots, title)) {
      err << "depthweave pdf: " << OneLine(path) << ": damaged picture data; no document written\n";
      return 1;
    }
    ImageFormat format;
    format.kind = ImageFileKind::Pdf;
    format.layout = PixelLayout::Bits;
    format.width = kPrintWidth;
    format.height = kPrintHeight;
    format.compressHard = true;
    format.pageWidth = 612;  // US letter, the page a PostScript printer takes by default
    format.pageHeight = 792;
    format.pdfContent = PrintPageContent(title);
    format.captionFont = true;
    ImageOutput output;
    BeginImage(output, target, format);
    std::vector<uint8_t> row(kPrintWidth / 8);
    for (int y = 0; y < kPrintHeight; ++y) {
      const uint8_t* line = dots.data() + static_cast<size_t>(y) * kPrintWidth;
      for (int i = 0; i < kPrintWidth / 8; ++i) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
          byte = static_cast<uint8_t>(byte << 1 | line[8 * i + bit]);
        row[i] = byte;
      }
      WriteImageRow(output, row.data());
    }
    FinishImage(output);
    if (!NamesStandardOutput(target)) out << OneLine(target) << "\n";
    return 0;
  } catch (const RuntimeError& e) {
    ReportRuntimeError(err, "pdf", e);
    return 1;
  } catch (const HostOutputError& e) {
    ReportHostOutputError(err, "pdf", e);
    return 1;
  } catch (const ImageMemoryError& e) {
    err << "depthweave pdf: " << OneLine(e.what()) << "\n";
    return 1;
  }
}

}  // namespace

int RunPdf(const Arguments& args, std::ostream& out, std::ostream& err) {
  return RunPrintCommand(
      args, "pdf", kPdfUsage, "pdf", out, err,
      [&](const std::string& path, const std::string& target, const PictureOptions& options,
          const OutputPlan& plan) { return WriteOnePdf(path, target, options, plan, out, err); });
}

}  // namespace dw
