/*
 * Turns the text of a report expression into a tree, ties its names to slots and works out its
 * value for a row; memo texts and display formats build on that. Parser makes the nodes, bind asks
 * the Binder for a slot per name or aggregate, and eval reads those slots from Values. The calls
 * must come in that order, because a slot is -1 until it is bound. Operands travel as QVariant, so
 * small helpers decide when a value counts as a number, a date or a text. A failed parse leaves a
 * null expression, which binds without complaint and evaluates to an empty value.
 */
#include "ReportExpression.h"

#include <cmath>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "text/WorkstationLocale.h"

// One operation of the tree. Copies of a ReportExpression share their nodes through shared_ptr, so
// a slot written while binding one copy is seen by the others.
struct ReportExpression::Node
{
    enum class Op {
        Constant,
        Ref,       // a name, bound to a slot
        Aggregate, // SUM(...) and the others, bound to a slot
        Neg,
        Not,
        Add,
        Sub,
        Mul,
        Div,
        Mod,
        IntDiv,
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge,
        And,
        Or,
        Call,
    };
    Op op = Op::Constant;
    QVariant constant;
    // The dataset of a Ref, empty for a bare name. An Aggregate keeps its band here and its
    // function (SUM, COUNT) in name.
    QString dataset;
    QString name; // a reference's name, a function's name (upper case), an aggregate's band
    // Set by bind for Ref and Aggregate nodes; eval passes it to Values::slot without checking it.
    int slot = -1;
    QList<std::shared_ptr<Node>> args;
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<Node>;

// '#' belongs to names so that Page# and Line# read as one word. eatWord relies on the same test
// to see where a word ends.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

bool isAggregate(const QString &upper)
{
    return upper == "SUM"_L1 || upper == "COUNT"_L1 || upper == "MIN"_L1 || upper == "MAX"_L1 ||
           upper == "AVG"_L1;
}

// Recursive descent over the expression's text.
class Parser
{
public:
    explicit Parser(const QString &text, bool older = false) : s(text), m_older(older) {}

    // Succeeds only if the whole text is used up. On any error it returns null, so a half-built
    // tree never leaves the parser.
    NodePtr parseAll(QString *error)
    {
        NodePtr n = orExpr();
        skip();
        // Text left after a complete expression is an error: in "a = b = c" the comparison takes
        // one operator, and "= c" is reported here.
        if (m_error.isEmpty() && at < s.size())
            fail(u"beklenmeyen '%1'"_s.arg(s.mid(at, 10)));
        if (!m_error.isEmpty()) {
            if (error)
                *error = u"İfade hatalı: %1 (%2)"_s.arg(s, m_error);
            return nullptr;
        }
        return n;
    }

private:
    // Keeps the first error only; the later ones usually follow from it. Parsing goes on after a
    // failure, but the loops test m_error and stop.
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }
    void skip()
    {
        while (at < s.size() && s[at].isSpace())
            ++at;
    }
    // Matches a plain prefix, so a caller must try a longer token before a shorter one that begins
    // it.
    bool eat(QLatin1StringView token)
    {
        skip();
        if (s.mid(at, token.size()) == token) {
            at += token.size();
            return true;
        }
        return false;
    }
    // A word operator ("and", "mod"), not the start of a longer name.
    bool eatWord(QLatin1StringView word)
    {
        skip();
        if (s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = at + word.size();
        if (end < s.size() && isNameChar(s[end]))
            return false;
        at = end;
        return true;
    }
    // A null b makes a one-operand node. The parse methods return a node even after an error, so
    // operands can be linked here without a check.
    static NodePtr make(Node::Op op, const NodePtr &a, const NodePtr &b = nullptr)
    {
        auto n = std::make_shared<Node>();
        n->op = op;
        n->args << a;
        if (b)
            n->args << b;
        return n;
    }

    // The lowest precedence level. Each level calls the next tighter one for its operands: or,
    // and, not, comparison, + -, * / mod div, unary minus, primary.
    NodePtr orExpr()
    {
        NodePtr l = andExpr();
        while (m_error.isEmpty() && eatWord("or"_L1))
            l = make(Node::Op::Or, l, andExpr());
        return l;
    }
    NodePtr andExpr()
    {
        NodePtr l = notExpr();
        while (m_error.isEmpty() && eatWord("and"_L1))
            l = make(Node::Op::And, l, notExpr());
        return l;
    }
    // Sits above comparison, so "not a = b" means not (a = b).
    NodePtr notExpr()
    {
        if (eatWord("not"_L1))
            return make(Node::Op::Not, notExpr());
        return comparison();
    }
    NodePtr comparison()
    {
        NodePtr l = additive();
        // The two-character operators come first: with "<" ahead of "<=", the text "a <= b" would
        // match "<" and leave "= b" as a broken operand.
        struct
        {
            QLatin1StringView token;
            Node::Op op;
        } const ops[] = {{"<>"_L1, Node::Op::Ne}, {"<="_L1, Node::Op::Le}, {">="_L1, Node::Op::Ge},
                         {"="_L1, Node::Op::Eq},  {"<"_L1, Node::Op::Lt},  {">"_L1, Node::Op::Gt}};
        for (const auto &o : ops)
            if (eat(o.token))
                return make(o.op, l, additive());
        return l;
    }
    NodePtr additive()
    {
        // Wrapping the tree so far as the left operand groups from the left: 10 - 4 - 3 becomes
        // (10 - 4) - 3, which is 3.
        NodePtr l = multiplicative();
        while (m_error.isEmpty()) {
            if (eat("+"_L1))
                l = make(Node::Op::Add, l, multiplicative());
            else if (eat("-"_L1))
                l = make(Node::Op::Sub, l, multiplicative());
            else
                break;
        }
        return l;
    }
    NodePtr multiplicative()
    {
        NodePtr l = unary();
        while (m_error.isEmpty()) {
            if (eat("*"_L1))
                l = make(Node::Op::Mul, l, unary());
            else if (eat("/"_L1))
                l = make(Node::Op::Div, l, unary());
            else if (eatWord("mod"_L1))
                l = make(Node::Op::Mod, l, unary());
            else if (eatWord("div"_L1))
                l = make(Node::Op::IntDiv, l, unary());
            else
                break;
        }
        return l;
    }
    // Calls itself for repeated signs and binds tighter than multiplication: -2 * 3 is (-2) * 3.
    NodePtr unary()
    {
        if (eat("-"_L1))
            return make(Node::Op::Neg, unary());
        return primary();
    }
    NodePtr constant(const QVariant &v)
    {
        auto n = std::make_shared<Node>();
        n->constant = v;
        return n;
    }
    QString quoted(QChar quote)
    {
        // at is on the opening quote; a doubled quote stands for itself.
        QString out;
        ++at;
        while (at < s.size()) {
            // 'It''s' gives It's: the first quote of the pair sees a second one behind it, adds
            // one quote and steps over both.
            if (s[at] == quote) {
                if (at + 1 < s.size() && s[at + 1] == quote) {
                    out += quote;
                    at += 2;
                    continue;
                }
                ++at;
                return out;
            }
            out += s[at++];
        }
        fail(u"kapanmayan tırnak"_s);
        return out;
    }
    // Returns an empty text, without an error, when no name starts here; the callers decide
    // whether that is a failure.
    QString name()
    {
        skip();
        const qsizetype start = at;
        while (at < s.size() && isNameChar(s[at]))
            ++at;
        return s.mid(start, at - start);
    }
    // ds."F", ds.F or a bare name, after the first name was read.
    NodePtr reference(const QString &first)
    {
        auto n = std::make_shared<Node>();
        n->op = Node::Op::Ref;
        // Only the quoted form can hold characters outside isNameChar, such as the space in
        // ds."Unit Price".
        if (at < s.size() && s[at] == QLatin1Char('.')) {
            ++at;
            n->dataset = first;
            if (at < s.size() && s[at] == QLatin1Char('"'))
                n->name = quoted(QLatin1Char('"'));
            else
                n->name = name();
            if (n->name.isEmpty())
                fail(u"alan adı yok"_s);
        } else {
            n->name = first;
        }
        return n;
    }
    // Entered with the opening parenthesis already read. Function names are stored in upper case,
    // which is how callFunction and the aggregate test compare them.
    NodePtr call(const QString &fname)
    {
        const QString upper = fname.toUpper();
        auto n = std::make_shared<Node>();
        n->op = isAggregate(upper) ? Node::Op::Aggregate : Node::Op::Call;
        n->name = upper;
        if (!eat(")"_L1)) {
            do {
                n->args << orExpr();
            } while (m_error.isEmpty() && eat(","_L1));
            if (!eat(")"_L1))
                fail(u"')' bekleniyor"_s);
        }
        if (n->op == Node::Op::Aggregate && m_older && n->args.size() == 1 && upper != "COUNT"_L1)
            return n; // SUM("F"): over the master data band
        if (n->op == Node::Op::Aggregate) {
            // The last argument names the data band: SUM(<ds."F">,MasterData1), COUNT(Band).
            const qsizetype need = upper == "COUNT"_L1 ? 1 : 2;
            // The size is tested first because last() needs a non-empty list: COUNT() stops at the
            // size test. The band must be a bare name, so a reference with a dataset is refused.
            if (n->args.size() != need || n->args.last()->op != Node::Op::Ref ||
                !n->args.last()->dataset.isEmpty()) {
                fail(u"%1 için veri bandı bekleniyor"_s.arg(upper));
                return n;
            }
            // SUM(<ds."F">,MasterData1) keeps the field as its one argument and MasterData1 as the
            // band; COUNT(Band) is left with no argument.
            n->dataset = n->args.takeLast()->name; // the band
        }
        return n;
    }
    NodePtr primary()
    {
        skip();
        if (at >= s.size()) {
            // Returns an empty constant rather than null, which keeps the operands non-null for
            // make and call.
            fail(u"ifade eksik"_s);
            return constant({});
        }
        const QChar c = s[at];
        if (c.isDigit()) {
            const qsizetype start = at;
            while (at < s.size() && (s[at].isDigit() || s[at] == QLatin1Char('.')))
                ++at;
            // The decimal point decides the type: 12 becomes a whole number and 12.5 a double, and
            // arithmetic stays whole only between whole operands.
            const QString digits = s.mid(start, at - start);
            if (digits.contains(QLatin1Char('.')))
                return constant(digits.toDouble());
            return constant(digits.toLongLong());
        }
        // The older syntax's "F" is a field of the band's dataset.
        if (c == QLatin1Char('"') && m_older) {
            auto n = std::make_shared<Node>();
            n->op = Node::Op::Ref;
            n->name = quoted(c);
            return n;
        }
        // In the older syntax double quotes were taken as a field just above, so only single
        // quotes reach this line; in the current syntax both kinds make a text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return constant(quoted(c));
        // Square brackets group just like parentheses, so a field written [F] inside a larger
        // expression reads as F.
        if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            ++at;
            NodePtr n = orExpr();
            if (!eat(c == QLatin1Char('(') ? ")"_L1 : "]"_L1))
                fail(u"kapanmayan parantez"_s);
            return n;
        }
        // A '<' where an operand is expected opens a field reference. The less-than operator is
        // read by comparison, after its left operand, so the two do not clash.
        if (c == QLatin1Char('<')) {
            ++at;
            const QString first = name();
            if (first.isEmpty()) {
                fail(u"'<' sonrası ad bekleniyor"_s);
                return constant({});
            }
            NodePtr n = reference(first);
            if (!eat(">"_L1))
                fail(u"'>' bekleniyor"_s);
            return n;
        }
        const QString first = name();
        if (first.isEmpty()) {
            fail(u"beklenmeyen '%1'"_s.arg(c));
            ++at;
            return constant({});
        }
        // These words win over a field of the same name. Such a field is still reachable as <true>
        // or with its dataset, since those forms skip this test.
        if (first.compare("true"_L1, Qt::CaseInsensitive) == 0)
            return constant(true);
        if (first.compare("false"_L1, Qt::CaseInsensitive) == 0)
            return constant(false);
        // Allows spaces between a function's name and its parenthesis.
        skip();
        if (at < s.size() && s[at] == QLatin1Char('(')) {
            ++at;
            return call(first);
        }
        return reference(first);
    }

    // A reference, not a copy: the text must outlive the parser.
    const QString &s;
    bool m_older = false;
    qsizetype at = 0;
    QString m_error;
};

// Bool counts as a number, and as a whole one, so true + 1 gives 2.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

bool isWhole(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// An int or a long long read straight from the variant: a line number or a count in a
// condition worked out on every row, without QVariant's conversion.
bool wholeValue(const QVariant &v, qint64 *out)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: *out = *static_cast<const qlonglong *>(v.constData()); return true;
    case QMetaType::Int: *out = *static_cast<const int *>(v.constData()); return true;
    default: return false;
    }
}

// A text that reads as a number (a value typed or stored as text).
bool asNumber(const QVariant &v, double *out)
{
    // Whole values come first because this runs for each comparison and sum; the text conversion
    // further down is the slow way.
    if (qint64 w; wholeValue(v, &w)) {
        *out = double(w);
        return true;
    }
    if (isNumber(v)) {
        *out = v.toDouble();
        return true;
    }
    if (v.isNull())
        return false;
    bool ok = false;
    *out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

// Null and texts that are not numbers count as 0, so an empty field adds nothing to a sum.
double number(const QVariant &v)
{
    double d = 0;
    asNumber(v, &d);
    return d;
}

// Returns a negative, zero or positive value; callers may use only its sign, as the text
// comparison is not limited to -1 and 1.
int compare(const QVariant &a, const QVariant &b)
{
    double x, y;
    // Two texts are not compared as numbers even if both read as such: '10' sorts before '9',
    // while 10 against '9' is numeric. A null fails asNumber, so null against 0 ends up comparing
    // "" with "0" and is not equal.
    if ((isNumber(a) || isNumber(b) || a.isNull() || b.isNull()) && asNumber(a, &x) &&
        asNumber(b, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    // One date-time is enough: a plain date on the other side is converted and stands for the
    // start of its day.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        const QDateTime p = a.toDateTime(), q = b.toDateTime();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    return QString::compare(ReportFormat::plain(a), ReportFormat::plain(b));
}

// Works out the two-operand operators. Except where + joins texts, both sides are read through
// number().
QVariant arithmetic(Node::Op op, const QVariant &a, const QVariant &b)
{
    // Two non-numbers are joined unless both read as numbers: 'A' + '3' is "A3", but '2' + '3' is
    // 5.
    if (op == Node::Op::Add && !isNumber(a) && !isNumber(b) && !a.isNull() && !b.isNull()) {
        double x, y;
        if (!(asNumber(a, &x) && asNumber(b, &y)))
            return ReportFormat::plain(a) + ReportFormat::plain(b);
    }
    // A number beside a text is joined only if the text is no number: 'No ' + 5 gives "No 5", '2'
    // + 5 gives 7.
    if (op == Node::Op::Add &&
        (a.typeId() == QMetaType::QString) != (b.typeId() == QMetaType::QString) && !a.isNull() &&
        !b.isNull()) {
        double x;
        const QVariant &text = a.typeId() == QMetaType::QString ? a : b;
        if (!asNumber(text, &x))
            return ReportFormat::plain(a) + ReportFormat::plain(b);
    }
    const double x = number(a), y = number(b);
    // Whole operands are worked on as 64-bit integers, since a double cannot hold every whole
    // number beyond 2^53.
    const bool whole = isWhole(a) && isWhole(b);
    switch (op) {
    case Node::Op::Add: return whole ? QVariant(a.toLongLong() + b.toLongLong()) : QVariant(x + y);
    case Node::Op::Sub: return whole ? QVariant(a.toLongLong() - b.toLongLong()) : QVariant(x - y);
    case Node::Op::Mul: return whole ? QVariant(a.toLongLong() * b.toLongLong()) : QVariant(x * y);
    // Always a real division: 7 / 2 is 3.5. A zero divisor gives an empty value, which prints as
    // nothing.
    case Node::Op::Div: return y == 0 ? QVariant() : QVariant(x / y);
    case Node::Op::Mod: {
        // The operands lose their fractions before the operation, here and in div: 7.9 div 2.5 is
        // 7 / 2, which is 3. The zero test comes after the cut because a divisor of 0.5 becomes 0.
        const qint64 q = qint64(y);
        return q == 0 ? QVariant() : QVariant(qint64(x) % q);
    }
    case Node::Op::IntDiv: {
        const qint64 q = qint64(y);
        return q == 0 ? QVariant() : QVariant(qint64(x) / q);
    }
    default: return {};
    }
}

// Runs a built-in function on evaluated arguments and reports through known whether the name
// exists. A new function needs only a branch here, as knownFunction asks this same list.
QVariant callFunction(const QString &name, const QVariantList &a, bool *known)
{
    *known = true;
    // Missing arguments read as null. The branches depend on this, because knownFunction calls
    // them with no arguments at all.
    const auto arg = [&](int i) { return i < a.size() ? a[i] : QVariant(); };
    if (name == "FORMATFLOAT"_L1)
        return ReportFormat::apply(arg(1), arg(0).toString(), false);
    if (name == "FORMATDATETIME"_L1)
        return ReportFormat::apply(arg(1), arg(0).toString(), false);
    if (name == "IIF"_L1)
        return ReportExpression::truth(arg(0)) ? arg(1) : arg(2);
    if (name == "UPPERCASE"_L1)
        return ReportFormat::plain(arg(0)).toUpper();
    if (name == "LOWERCASE"_L1)
        return ReportFormat::plain(arg(0)).toLower();
    if (name == "TRIM"_L1)
        return ReportFormat::plain(arg(0)).trimmed();
    if (name == "LENGTH"_L1)
        return qlonglong(ReportFormat::plain(arg(0)).size());
    // Positions count from 1 in an expression and from 0 in QString: COPY('ABCDE',2,3) calls
    // mid(1, 3) and gives "BCD".
    if (name == "COPY"_L1)
        return ReportFormat::plain(arg(0)).mid(arg(1).toInt() - 1, arg(2).toInt());
    *known = false;
    return {};
}

bool knownFunction(const QString &name)
{
    bool known = false;
    callFunction(name, {}, &known);
    return known;
}

} // namespace

ReportExpression::ReportExpression() = default;

ReportExpression ReportExpression::parse(const QString &text, QString *error, Syntax syntax)
{
    ReportExpression e;
    e.m_text = text;
    Parser p(text, syntax == Syntax::Older);
    e.m_root = p.parseAll(error);
    return e;
}

// Walks the tree and stops at the first name that is refused. Nodes visited before that keep their
// new slots, so an expression that failed to bind must not be evaluated.
bool ReportExpression::bind(Binder &binder, QString *error)
{
    if (!m_root)
        return true;
    QString why;
    // Aggregates first: each hands its argument, as an expression of its own, to the binder.
    std::function<bool(Node &)> walk = [&](Node &n) -> bool {
        if (n.op == Node::Op::Aggregate) {
            ReportExpression argument;
            if (!n.args.isEmpty()) {
                // The argument shares its nodes with this tree. The walk does not enter it, so its
                // own names get slots only if the binder binds it.
                argument.m_root = n.args.first();
                argument.m_text = m_text;
            }
            n.slot = binder.aggregate(n.name, n.dataset, argument, &why);
            return n.slot >= 0;
        }
        if (n.op == Node::Op::Ref) {
            n.slot = binder.field(n.dataset, n.name, &why);
            return n.slot >= 0;
        }
        // Refusing unknown functions here lets eval ignore the known flag. The number of arguments
        // is not checked.
        if (n.op == Node::Op::Call && !knownFunction(n.name)) {
            why = u"Bilinmeyen işlev: %1"_s.arg(n.name);
            return false;
        }
        for (const NodePtr &a : n.args)
            if (!walk(*a))
                return false;
        return true;
    };
    if (walk(*m_root))
        return true;
    if (error)
        *error = why.isEmpty() ? u"İfade bağlanamadı: %1"_s.arg(m_text) : why;
    return false;
}

namespace {

// Computes a node from its operands, depth first. It assumes a bound tree and the operand counts
// the parser guarantees for each operator.
QVariant eval(const Node &n, const ReportExpression::Values &values)
{
    switch (n.op) {
    case Node::Op::Constant: return n.constant;
    case Node::Op::Ref:
    // An aggregate is read from its slot like a field; its argument is not evaluated here.
    case Node::Op::Aggregate: return values.slot(n.slot);
    case Node::Op::Neg: {
        const QVariant v = eval(*n.args[0], values);
        return isWhole(v) ? QVariant(-v.toLongLong()) : QVariant(-number(v));
    }
    case Node::Op::Not: return !ReportExpression::truth(eval(*n.args[0], values));
    case Node::Op::And:
        // The right side is evaluated only when the left is true; Or likewise stops at a true left
        // side.
        return ReportExpression::truth(eval(*n.args[0], values)) &&
               ReportExpression::truth(eval(*n.args[1], values));
    case Node::Op::Or:
        return ReportExpression::truth(eval(*n.args[0], values)) ||
               ReportExpression::truth(eval(*n.args[1], values));
    case Node::Op::Eq:
    case Node::Op::Ne:
    case Node::Op::Lt:
    case Node::Op::Gt:
    case Node::Op::Le:
    case Node::Op::Ge: {
        const int c = compare(eval(*n.args[0], values), eval(*n.args[1], values));
        switch (n.op) {
        case Node::Op::Eq: return c == 0;
        case Node::Op::Ne: return c != 0;
        case Node::Op::Lt: return c < 0;
        case Node::Op::Gt: return c > 0;
        case Node::Op::Le: return c <= 0;
        default: return c >= 0;
        }
    }
    case Node::Op::Call: {
        // All arguments are evaluated before the call, so IIF works out both of its results. In
        // IIF(x = 0, 0, y / x) that does no harm, as division by zero gives an empty value.
        QVariantList args;
        for (const NodePtr &a : n.args)
            args << eval(*a, values);
        bool known;
        return callFunction(n.name, args, &known);
    }
    default: return arithmetic(n.op, eval(*n.args[0], values), eval(*n.args[1], values));
    }
}

// Old date-time notation to Qt's: "mm" after an hour is minutes, "nn" is minutes.
QString qtDateTimeFormat(const QString &format)
{
    QString out;
    bool afterHour = false;
    const QString &f = format;
    // Takes one run of the same letter at a time, ignoring case. "HH:MM" becomes "HH:mm": the hour
    // sets afterHour, the colon leaves it set, and the M run is read as minutes. "dd.mm.yyyy" has
    // no hour, so its mm becomes the month, "MM".
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c)
            ++run;
        const QString letters(run, c);
        if (c == QLatin1Char('y')) {
            out += run >= 3 ? u"yyyy"_s : u"yy"_s;
            afterHour = false;
        } else if (c == QLatin1Char('d')) {
            out += run >= 2 ? u"dd"_s : u"d"_s;
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            out += run >= 2 ? u"HH"_s : u"H"_s;
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += run >= 2 ? u"mm"_s : u"m"_s;
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            if (afterHour)
                out += run >= 2 ? u"mm"_s : u"m"_s;
            else
                out += run >= 2 ? u"MM"_s : u"M"_s;
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            out += run >= 2 ? u"ss"_s : u"s"_s;
            afterHour = false;
        } else if (c.isLetter()) {
            // Quoted so that Qt prints other letters as they are instead of reading them as format
            // codes; they come out in lower case.
            out += QLatin1Char('\'') + letters + QLatin1Char('\'');
        } else {
            out += letters;
        }
        i += run;
    }
    return out;
}

} // namespace

QVariant ReportExpression::evaluate(const Values &values) const
{
    return m_root ? eval(*m_root, values) : QVariant();
}

// Decides conditions for and, or, not and IIF.
bool ReportExpression::truth(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (qint64 w; wholeValue(value, &w))
        return w != 0;
    if (isNumber(value))
        return value.toDouble() != 0;
    // Of the texts, only "", "0" and any casing of "false" are false, so "0.0" is true although
    // the number 0.0 is not.
    const QString s = value.toString();
    return !s.isEmpty() && s.compare("false"_L1, Qt::CaseInsensitive) != 0 && s != "0"_L1;
}

// Cuts the text into literal and expression parts: "Total: [x] kg" gives "Total: ", x and " kg".
// One bad expression rejects the whole text.
ReportText ReportText::parse(const QString &text, QString *error, ReportExpression::Syntax syntax)
{
    ReportText t;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i];
            continue;
        }
        // The matching bracket, past nested brackets and quoted texts.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            // Brackets inside quotes do not count, so [COPY(']',1,1)] closes at the last one. A
            // doubled quote closes and reopens at once, which leaves the state right.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {
            if (!quote.isNull()) {
                if (error)
                    *error = u"İfade hatalı: %1 (kapanmayan tırnak)"_s.arg(text.mid(i + 1));
                return {};
            }
            // A bracket that never closes is plain text.
            literal += text.mid(i);
            // The rest has been taken whole, including any complete brackets further on.
            break;
        }
        if (!literal.isEmpty())
            t.m_parts.append({literal, {}});
        literal.clear();
        Part p;
        p.expression = ReportExpression::parse(text.mid(i + 1, j - i - 1), error, syntax);
        // A null expression marks a literal part, so a failed one cannot be kept: it would print
        // as an empty text. Empty brackets fail here too.
        if (p.expression.isNull())
            return {};
        t.m_parts.append(p);
        // Leaves i on the closing bracket; the loop's own step moves past it.
        i = j;
    }
    if (!literal.isEmpty())
        t.m_parts.append({literal, {}});
    return t;
}

bool ReportText::bind(ReportExpression::Binder &binder, QString *error)
{
    for (Part &p : m_parts)
        if (!p.expression.isNull() && !p.expression.bind(binder, error))
            return false;
    return true;
}

// Format and hideZeros apply to the expression parts and not to the literals around them.
QString ReportText::evaluate(const ReportExpression::Values &values, const QString &format,
                             bool hideZeros, QVariant *single) const
{
    // A text that is one expression and nothing else also hands out its raw value through single.
    // In other cases single is left untouched, so the caller must set it beforehand.
    if (m_parts.size() == 1 && !m_parts[0].expression.isNull()) {
        const QVariant v = m_parts[0].expression.evaluate(values);
        if (single)
            *single = v;
        return ReportFormat::apply(v, format, hideZeros);
    }
    QString out;
    for (const Part &p : m_parts) {
        if (p.expression.isNull())
            out += p.literal;
        else
            out += ReportFormat::apply(p.expression.evaluate(values), format, hideZeros);
    }
    return out;
}

namespace ReportFormat {

// Also gives the text form used when + joins values and when compare falls back to texts, so a
// change here affects conditions as well as print.
QString plain(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return WorkstationLocale::floatText(v.toDouble());
    case QMetaType::QDate: return WorkstationLocale::dateText(v.toDate());
    case QMetaType::QDateTime: return WorkstationLocale::dateTimeText(v.toDateTime());
    case QMetaType::QTime: return WorkstationLocale::timeText(v.toTime());
    default: return v.toString();
    }
}

QString apply(const QVariant &value, const QString &format, bool hideZeros)
{
    double x = 0;
    // A text is read as a number only under a format: a list prints many texts and dates,
    // and reading each as a number first costs more than printing it.
    const bool numeric =
        (isNumber(value) || (!format.isEmpty() && !value.isNull())) && asNumber(value, &x);
    // Comes before the test for an empty format, so a number 0 is hidden without a format too. The
    // text "0" is hidden only under a format, as it is not read as a number otherwise.
    if (hideZeros && numeric && x == 0)
        return {};
    if (format.isEmpty() || value.isNull())
        return plain(value);
    // The part before the first ';' (most formats have none: no copy then).
    const qsizetype semicolon = format.indexOf(QLatin1Char(';'));
    const QString first = semicolon < 0 ? format : format.left(semicolon);
    if (first.startsWith(QLatin1Char('%'))) {
        if (!numeric)
            return plain(value);
        const QChar kind = first.back().toLower();
        const qsizetype dot = first.indexOf(QLatin1Char('.'));
        // The digits between the dot and the final letter: "%2.2f" has its dot at 2 and a length
        // of 5, so mid(3, 1) gives 2 and the pattern becomes "0.00". The width before the dot is
        // not used.
        int decimals = dot < 0 ? 0 : first.mid(dot + 1, first.size() - dot - 2).toInt();
        if (kind == QLatin1Char('d'))
            decimals = 0;
        else if (kind != QLatin1Char('f') && kind != QLatin1Char('n') && kind != QLatin1Char('m'))
            return plain(value);
        // n and m group the thousands; f and d do not.
        const QString pattern =
            (kind == QLatin1Char('n') || kind == QLatin1Char('m')) ? u"#,##0"_s : u"0"_s;
        return WorkstationLocale::numberText(
            x, decimals > 0 ? pattern + u"."_s + QString(decimals, QLatin1Char('0')) : pattern);
    }
    const bool datePart = value.typeId() == QMetaType::QDate ||
                          value.typeId() == QMetaType::QDateTime ||
                          value.typeId() == QMetaType::QTime;
    // The value's type decides, not the format, so a date stored as text is not reformatted here.
    if (datePart) {
        const QString f = qtDateTimeFormat(first);
        // A time has no date to make a date-time from, so it is written directly.
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(f);
        return WorkstationLocale::locale().toString(value.toDateTime(), f);
    }
    // A pattern without '#' or '0' has no place for digits, and the value is then written plain.
    if (numeric && (first.contains(QLatin1Char('#')) || first.contains(QLatin1Char('0'))))
        return WorkstationLocale::numberText(x, first);
    return plain(value);
}

} // namespace ReportFormat
