/*
 * Builds the JSON report of one filter for the design and analyse commands: how the command ended,
 * its messages, the entered and achieved values, optional fixed-point words and the coefficients.
 * The report's flags decide which members hold values and which are null. Members are written in a
 * fixed order through one JsonWriter, and the text is returned once the outer object is closed.
 */
#include "cli/filter_report.h"

#include "engine/filter_spec.h"
#include "workspace/coef_format.h"
#include "workspace/description_writer.h"

namespace ondela::cli {

namespace {

// Writes the value members of an object that is already open. Entered values add type, fs and
// maxCoefs. Achieved values add bandwidth and numCoefs instead.
void WriteValueMembers(JsonWriter& json, const FilterSpec& s, bool entered) {
    if (entered) {
        json.Key("type").String(FilterTypeName(s.type));
        json.Key("fs").Number(s.fs);
    }
    json.Key("f1").Number(s.f1);
    json.Key("f2").Number(s.f2);
    json.Key("attenuation").Number(s.attenuation);
    json.Key("ripple").Number(s.ripple);
    if (entered) {
        json.Key("maxCoefs").Integer(s.maxCoefs);
    } else {
        json.Key("bandwidth").Number(s.bandwidth);
        json.Key("numCoefs").Integer(s.numCoefs);
    }
}

}  // namespace

std::string FilterReportJson(DesignSession& ws, const FilterReport& report) {
    // Records the session's current filter, passing report.produced, and reports that record in
    // the default indented layout.
    return FilterReportJson(RecordCurrentFilter(ws, report.produced), report);
}

std::string FilterReportJson(const FilterRecord& filter, const FilterReport& report,
                             JsonWriter::Layout layout) {
    const CurrentFilter& current = filter.filter;
    JsonWriter json(layout);
    json.BeginObject();
    // "line" comes first so that a batch's answer can be matched to its input line.
    if (report.line) json.Key("line").Integer(*report.line);
    json.Key("status").Integer(report.status);
    json.Key("engineStatus").OptionalInteger(report.engineStatus);
    json.Key("messages").BeginArray();
    for (const std::string& m : report.messages) json.String(m);
    json.EndArray();
    // "redesigned" appears only in reports about a file, and is null when the file gave no filter.
    if (report.aboutFile) {
        json.Key("redesigned");
        if (report.produced) {
            json.Bool(report.redesigned);
        } else {
            json.Null();
        }
    }
    json.Key("format").String(CoefFormatName(current.format));
    json.Key("title");
    // A title is written only for a produced filter whose record holds one; otherwise it is null.
    if (report.produced && filter.title) {
        json.String(*filter.title);
    } else {
        json.Null();
    }
    json.Key("entered");
    if (report.entered) {
        json.BeginObject();
        WriteValueMembers(json, current.request, true);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("achieved");
    if (report.produced) {
        json.BeginObject();
        WriteValueMembers(json, current.achieved, false);
        json.EndObject();
    } else {
        json.Null();
    }
    // The cursor is written in every report, with or without a filter.
    json.Key("cursor").Number(filter.cursorHz);
    if (report.words) {
        const ReportedWords& w = *report.words;
        json.Key("fixedPoint").BeginObject();
        json.Key("wordBits").Integer(w.format.wordBits);
        json.Key("fracBits").Integer(w.format.fracBits);
        json.Key("rounding").String(RoundingName(w.format.rounding));
        json.Key("saturated").Integer(w.saturated);
        json.Key("values").BeginArray();
        for (const int v : w.values) json.Integer(v);
        json.EndArray();
        json.EndObject();
    }
    // The array is always present and stays empty when no filter resulted.
    json.Key("coefficients").BeginArray();
    if (report.produced) {
        for (const double tap : current.Taps()) json.Number(tap);
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

}  // namespace ondela::cli
