/*
 * Implements the "plot" command. ReadOptions gathers the output path, axis, frequency and
 * fixed-point options into a PlotRequest. Run loads the file into a headless designer session as
 * the window's Load does, then switches the coefficient format or quantises a copy of the taps. It
 * then sets the display limits and cursor by the window's rules and paints a ResponsePlot. The
 * response and coefficient images are stacked into one PNG written to the output. Loading must
 * come before the limits and cursor, since both depend on the loaded filter's sampling frequency,
 * and the cursor must follow the limits because it is held within the displayed range.
 */
#include "cli/plot_command.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_ports.h"
#include "numbers/number_text.h"
#include "ui/plot/response_plot.h"
#include "workspace/export_summary.h"

namespace ondela::cli {

namespace {

constexpr const char* kUsage =
    "ondela-cli plot FILE --output PICTURE.png [--log] [--fmin HZ] [--fmax HZ] [--cursor HZ] "
    "[--format FORMAT | --word-bits W [--frac-bits F] [--rounding nearest|floor]]";

// Returns kExitUsage so a caller can print and return the exit status in one step.
int UsageError(const Console& console, const std::string& what) {
    PrintLine(console.err, "ondela-cli plot: " + what);
    return kExitUsage;
}

class PlotCommand : public CliCommand {
  public:
    PlotCommand() : CliCommand("plot", kUsage) {}

  private:
    void AddOptions(QCommandLineParser& parser) override;
    bool ReadOptions(const QCommandLineParser& parser) override;
    int Run() override;

    PlotRequest request;
};

void PlotCommand::AddOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Loads a filter file as the designer window's Load button does (designed again\n"
        "from a complete specification, else measured from its coefficients) and writes\n"
        "the window's two plots as one PNG picture: the frequency response in dB above\n"
        "the coefficients (the impulse response), each 1060 pixels wide. The response\n"
        "is evaluated from the coefficients in the coefficient format shown, so the\n"
        "picture shows the filter as it is written in that format; with --word-bits\n"
        "both plots show the coefficients quantised to a signed fixed-point word of W\n"
        "bits (each coefficient c becomes q / 2^F with q = c * 2^F rounded and held\n"
        "within the word; a message counts the coefficients saturated there). The\n"
        "window's messages go to standard error, one line each.\n"
        "\n"
        "Without --fmin and --fmax the frequency axis spans what the window's Create\n"
        "sets: 0 up to half the sampling frequency rounded up to one significant digit\n"
        "(linear), or the three decades below the sampling frequency rounded up\n"
        "likewise (logarithmic). The cursor stands where Load puts it unless --cursor\n"
        "is given.\n"
        "\n"
        "Exit status: 0 the picture was written; 1 the file gave no filter, or the\n"
        "picture could not be written; 2 usage error.");
    AddOutputOption(parser, "The picture file to write (PNG); '-' is standard output. Required.",
                    "PICTURE");
    parser.addOption({"log", "Logarithmic frequency axis (three decades)."});
    parser.addOption({"fmin",
                      "Lower display frequency of the linear axis, as typed in a frequency "
                      "field (\"2,5kHz\" is 2500). Values below 1/1000 of the upper limit "
                      "give 0. Not with --log: that axis starts at 1/1000 of the upper limit.",
                      "HZ"});
    parser.addOption({"fmax",
                      "Upper display frequency, at least 0.001 Hz; held at the window's "
                      "limit (half the sampling frequency, or the sampling frequency with "
                      "--log, rounded up to one significant digit).",
                      "HZ"});
    parser.addOption({"cursor",
                      "Cursor frequency, held within the displayed range and half the "
                      "sampling frequency.",
                      "HZ"});
    AddFormatOption(parser,
                    "Coefficient format to show the filter in: flt64, flt32, int32 or int16 "
                    "(default: the format Load gives the file).");
    AddFixedPointOptions(parser,
                         "Shows the filter's coefficients quantised to a signed word of W bits, "
                         "2 to 32, instead of in a coefficient format.");
    AddFileArgument(parser);
}

// Gives nullopt when the option is unset. When it is set but not a frequency, the message is
// printed, failed is set, and nullopt is returned, so all three options are checked and each bad
// one reported in the same run.
std::optional<double> FrequencyOption(const QCommandLineParser& parser, const char* name,
                                      const Console& console, bool& failed) {
    if (!parser.isSet(name)) return std::nullopt;
    const std::string text = Utf8(parser.value(name));
    const auto value = ReadFieldValue(text);
    if (!value) {
        UsageError(console, std::string("--") + name + ": '" + text + "' is not a frequency");
        failed = true;
    }
    return value;
}

// The display limits a Create sets for the filter's sampling frequency, then the ones asked
// for, with the window's limits. false (message printed) when the linear range is empty.
// A logarithmic upper limit beyond the sampling frequency is fitted to its cap at once
// (ViewState::FitRangeToRate), as the window's paint fits it for the paint that follows: one
// paint then draws the picture.
bool SetDisplayLimits(DesignSession& ws, const PlotRequest& request, const Console& console) {
    ViewState& view = ws.m_view;
    view.SetRate(ws.Current().achieved.fs);
    // The range is reset first so the typed limits start from what Create sets for this sampling
    // frequency.
    view.ResetRange();

    if (request.fmax) {
        const double x = ViewState::TypedUpperLimit(*request.fmax);
        if (request.logScale) {
            view.logFMax = std::min(x, view.LogCap());
            view.FollowLogMax();
        } else {
            view.linFMax = std::min(x, view.LinearCap());
        }
    }
    if (request.fmin) {
        const double x = view.TypedLinearMin(*request.fmin);
        // The lower limit is checked against linFMax after any --fmax was applied. With --fmax
        // 1000 and --fmin 2000 the command stops with this message.
        if (x >= view.linFMax) {
            PrintLine(console.err, "ondela-cli plot: --fmin: " + FormatText("%g", *request.fmin) +
                                       " Hz is not below the upper display frequency " +
                                       FormatText("%g", view.linFMax) + " Hz");
            return false;
        }
        view.linFMin = x;
    }
    // logScale was set from --log in Run before this is called.
    if (view.logScale) view.FitRangeToRate();
    return true;
}

// The cursor field's rule for a typed cursor frequency: not negative, at most half the sampling
// frequency, at least the displayed lower limit.
double CursorFromField(const DesignSession& ws, double hz) {
    // The typed value is held within half the sampling frequency first, then within the displayed
    // range.
    return ws.m_view.CursorWithinRange(ViewState::CursorWithinRate(hz, ws.Current().achieved.fs));
}

// The response plot above the coefficient plot, as PNG bytes.
std::string PictureBytes(const ResponsePlot& plot) {
    const QImage& response = plot.ResponseImage();
    const QImage& coefs = plot.CoefImage();
    // The picture is as wide as the wider image and as tall as both together. The white fill
    // covers the strip beside the narrower image.
    QImage picture(std::max(response.width(), coefs.width()), response.height() + coefs.height(),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, response);
        painter.drawImage(0, response.height(), coefs);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty string signals failed encoding, which Run reports.
    if (!picture.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

bool PlotCommand::ReadOptions(const QCommandLineParser& parser) {
    request.file = file;
    request.output = output;
    // The output is required; without it the command is a usage error.
    if (request.output.isEmpty()) return UsageError("no picture file given (--output)");
    request.logScale = parser.isSet("log");
    bool failed = false;
    request.fmin = FrequencyOption(parser, "fmin", console(), failed);
    request.fmax = FrequencyOption(parser, "fmax", console(), failed);
    request.cursor = FrequencyOption(parser, "cursor", console(), failed);
    if (failed) return false;
    // The logarithmic axis derives its lower limit from the upper one, so --fmin is refused with
    // --log.
    if (request.fmin && request.logScale) {
        UsageError("--fmin: the logarithmic axis always starts at 1/1000 of its upper limit");
        return false;
    }
    if (!ReadFixedPointOptions(parser)) return false;
    // --format and --word-bits each choose how coefficients are shown, so only one may be given.
    if (fixedPoint && parser.isSet("format")) {
        return UsageError("--format and --word-bits: give one coefficient format");
    }
    return true;
}

int PlotCommand::Run() {
    const Console& console = this->console();
    this->request.format = format;
    const PlotRequest* request = &this->request;
    // Painting into a QImage with QPainter needs a QGuiApplication. Under a plain QCoreApplication
    // the cast gives null and the command stops.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        PrintLine(console.err, "ondela-cli plot: no graphical application to draw with");
        return kExitNoFilter;
    }

    CliDesigner designer(console.err);
    DesignSession& ws = *designer.ws;
    ws.m_view.logScale = request->logScale;
    ws.SelectFormat(static_cast<CoefFormat>(designer.StartupCoefFormat()));

    // The window's Load of the file named on the command line.
    const LoadOutcome load = ws.LoadFilterFile(QFile::encodeName(request->file).toStdString());
    // Load has said why when it gave no filter.
    if (!ws.Current().valid) return kExitNoFilter;
    // Coefficients measured without a sampling frequency have no frequency axis to be plotted
    // over.
    if (MeasuredWithoutRate(ws, load)) {
        PrintLine(console.err, "ondela-cli plot: " + Utf8(request->file) +
                                   ": no sampling frequency (\"fs = ...\" in the header) to "
                                   "plot the coefficients over");
        return kExitNoFilter;
    }
    // The format radio: the filter is measured again in the format chosen.
    if (request->format && *request->format != ws.Current().format) {
        ws.SetFormat(static_cast<CoefFormat>(*request->format));
    }
    // The filter drawn: the current one, or with --word-bits the words' values, exactly, in the
    // place of the coefficients in double precision.
    CurrentFilter drawn = ws.Current();
    if (fixedPoint) {
        // The quantised values go into a copy, so the session's filter keeps its own coefficients.
        // drawn.format becomes FLT64 so the word values are drawn as they are, with no further
        // format rounding.
        const TapsInWords q = QuantiseTaps(ws.Current().Taps(), *fixedPoint);
        std::copy(q.values.begin(), q.values.end(), drawn.taps.begin());
        drawn.format = FLT64;
        // A message is shown only when some coefficients saturated.
        if (q.words.saturated > 0) ws.ShowMessage(SaturationText(q.words));
    }
    if (!SetDisplayLimits(ws, *request, console)) return kExitUsage;
    // Without --cursor, the cursor Load placed is passed through the same field rules.
    ws.m_view.PlaceCursor(CursorFromField(ws, request->cursor.value_or(ws.m_view.cursorHz)));

    ResponsePlot plot;
    plot.PaintPlots(ws.m_view, drawn, true);
    const std::string bytes = PictureBytes(plot);
    if (bytes.empty()) {
        PrintLine(console.err, "ondela-cli plot: the picture could not be encoded");
        return kExitNoFilter;
    }
    // Writes the bytes to the output path, where '-' stands for standard output, as the option's
    // help says.
    return WriteResult(bytes, request->output, console);
}

}  // namespace

// Runs the command's Main with the arguments and console, returning its exit status.
int RunPlotCommand(const QStringList& arguments, const Console& console) {
    PlotCommand command;
    return command.Main(arguments, console);
}

}  // namespace ondela::cli
