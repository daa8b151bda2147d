#pragma once

// Project documents compared line by line, the way a draft saved, reopened
// and saved again must come back.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Every number of a speed curve's text, in order.
inline std::vector<double> KSCurveNumbers(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[(),]"));
    std::vector<double> numbers;
    for (const QString& number : text.split(separators, Qt::SkipEmptyParts))
        numbers.push_back(number.toDouble());
    return numbers;
}

// Whether two lines of a project document say the same: equal, or equal but
// for speed curves whose numbers agree but for the last decimal. Each reading
// of a curve converts through the areas under its segments, which may put
// the tenth decimal one off; the keyframes stay where they were.
inline bool KSSameProjectLine(const QByteArray& a, const QByteArray& b)
{
    if (a == b)
        return true;
    static const QRegularExpression curve(QStringLiteral("curvesSpeedString=\"([^\"]*)\""));
    const QString left = QString::fromUtf8(a);
    const QString right = QString::fromUtf8(b);
    const QRegularExpressionMatch l = curve.match(left);
    const QRegularExpressionMatch r = curve.match(right);
    if (!l.hasMatch() || !r.hasMatch() ||
        QString(left).remove(curve) != QString(right).remove(curve))
        return false;
    const std::vector<double> x = KSCurveNumbers(l.captured(1));
    const std::vector<double> y = KSCurveNumbers(r.captured(1));
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i] - y[i]) > 1e-9 * std::max(1.0, std::fabs(x[i])))
            return false;
    return true;
}

// The same project document, or the lines where the two part, between the
// lines they share at both ends.
inline testing::AssertionResult KSSameProjectDocument(const QByteArray& actual,
                                                      const QByteArray& expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    int head = 0;
    while (head < a.size() && head < e.size() && KSSameProjectLine(a[head], e[head]))
        ++head;
    if (head == a.size() && head == e.size())
        return testing::AssertionSuccess();
    int tail = 0;
    while (tail < a.size() - head && tail < e.size() - head &&
           KSSameProjectLine(a[a.size() - 1 - tail], e[e.size() - 1 - tail]))
        ++tail;
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "documents part after line " << head << ":\n";
    const auto lines = [&](const char* sign, const QList<QByteArray>& doc) {
        const int end = std::min<int>(doc.size() - tail, head + 12);
        for (int i = std::max(0, head - 3); i < end; ++i)
            failure << (i < head ? " " : sign) << doc[i].toStdString() << "\n";
    };
    lines("-", e);
    failure << "    ----\n";
    lines("+", a);
    return failure;
}
