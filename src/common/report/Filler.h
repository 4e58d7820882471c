#pragma once

// Fills a template's tree over the data: all at once, or a slice at a time so that the body
// reaches the layout as it is laid out and only the text not laid out yet is held.

#include "common/report/FillTree.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace ReportEngine {

// What a scope answers to a name.
struct FillValue {
    enum class Kind : std::uint8_t { None, False, True, Text, Rows, Groups, Totals, Format };
    Kind kind = Kind::None;
    QString text;
    int scope = -1;  // Rows, Groups, Totals: the scope whose lists or sums they are
    int format = -1; // Format

    bool found() const { return kind != Kind::None; }
};

inline FillValue textValue(const QString& s) {
    return s.isEmpty() ? FillValue{FillValue::Kind::False, {}, -1, -1}
                       : FillValue{FillValue::Kind::Text, s, -1, -1};
}
inline FillValue boolValue(bool b) {
    return {b ? FillValue::Kind::True : FillValue::Kind::False, {}, -1, -1};
}

struct FillGroup {
    QList<int> members;
    QString key;
};

struct FillScope {
    enum class Kind : std::uint8_t { Top, Group, Row, Totals, Page, Opaque };
    Kind kind = Kind::Opaque;
    int row = -1;          // Row: its row; Top and Group: their first row
    int no = 0, count = 0; // Row and Group: the place in their list
    int level = 0;         // Top and Group: the group level {{#groups}} lists
    int owner = -1;        // Totals: the scope summed
    QList<int> members;    // Top and Group
    QString key;
    std::shared_ptr<std::vector<FillGroup>> groups; // made when first named
    std::vector<QString> sums;                      // made when first named

    static FillScope of(Kind kind) {
        FillScope s;
        s.kind = kind;
        return s;
    }
};

// Fills a tree over the data, all at once or a slice at a time.
class Filler {
public:
    Filler(std::shared_ptr<const FillData> data, std::vector<FillNode> nodes, bool pageMarks);

    bool done() const { return m_frames.empty(); }

    // The names no scope answers, anywhere in the tree (a misspelt field is an error even in a
    // section these rows leave out); a format used as a field is one too.
    void check(std::set<QString>& missing, QString* misused) { checkNodes(m_nodes, missing, misused); }

    // Appends at least `chars` characters of the filled text (all of it when negative); false
    // once there is no more.
    bool fill(QString& out, qsizetype chars);

private:
    struct Frame {
        enum class Kind : std::uint8_t { Plain, Scoped, Rows, Groups, Format };
        const std::vector<FillNode>* nodes;
        size_t pos = 0;
        Kind kind = Kind::Plain;
        int owner = -1; // Rows and Groups: the scope listing them
        int item = 0, count = 0;
        int format = -1;
    };

    static void escapeInto(QString& to, const QString& s);

    bool truthy(const FillValue& v);

    void enter(const FillNode& n, const FillValue& v);

    void pushItem(const Frame& f);

    void endFrame(QString& out);

    // The groups of the next level within a scope, in order of first appearance.
    const std::vector<FillGroup>& groupsOf(int scope);

    // A total printed as money adds its lines as they print, each to the cent, so that it is the
    // sum of the figures shown above it; any other total adds the values themselves.
    QString sumOf(int scope, const FieldName& n);

    // Whether the field being filled stands inside a format that shows it to the cent.
    bool inCentFormat() const;
    // Whether it stands inside any format: the format reads the value as held.
    bool inFormat() const;

    // What one scope answers to a name's first part.
    FillValue answer(int scope, const FieldName& n);

    // The nearest scope that answers the whole name.
    FillValue lookup(const FieldName& n);

    void checkNodes(const std::vector<FillNode>& nodes, std::set<QString>& missing, QString* misused);

    std::shared_ptr<const FillData> m_data;
    std::vector<FillNode> m_nodes;
    std::deque<FillScope> m_scopes;
    std::vector<Frame> m_frames;
    std::vector<QString> m_captures; // the text of the formats open
    std::vector<QString> m_allSums;  // a sample's totals of all the rows
};

} // namespace ReportEngine
