#pragma once
// A printer that keeps its pages as pictures instead of sending them anywhere. The pages of a
// long list are drawn into it on a worker thread; a preview then only replays them, so that
// opening it does not hold the window while every row is laid out.
#include <QPicture>
#include <QPrinter>
#include <QVector>

#include <memory>

namespace beifen {

class LuYeYinQing;

class LuYeDaYinJi : public QPrinter
{
public:
    // Pages of the size, margins, orientation and resolution of `yang`.
    explicit LuYeDaYinJi(QPrinter* yang);
    ~LuYeDaYinJi() override;

    // The pages drawn so far; valid once the painter on this printer has ended.
    QVector<QPicture> ye() const;

private:
    QPrinter canKao_;  // answers page set-up and metrics, as a PDF printer of the same layout would
    std::unique_ptr<LuYeYinQing> yinQing_;
};

// Replays `ye` onto `p`, one page each, as drawing them again would.
void chongFang(QPrinter* p, const QVector<QPicture>& ye);

}  // namespace beifen
