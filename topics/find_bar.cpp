/*
 * Searches the topics for the bar's text, selects a match where the panel shows it, counts the
 * matches, filters the tree by them and replaces them. A new query builds finder_, jumps to the
 * first match and starts a count that countTimer_ carries on in slices; the status line and the
 * filter draw on its counts_. Stepping and the move after a single replacement share seek.
 * Replacing gathers the new texts first and hands them over in one setTexts call. Changes in the
 * model restart the count, and topics about to go are dropped from the state first.
 */
#include "topics/find_bar.h"

#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <tuple>

namespace kavrin {

namespace {
// A match's place within its topic: fields in order, then bytes.
auto key(const FindMatch& m) { return std::tuple(int(m.field), m.start); }

// In the order of FindIn's items after "All fields": entry 1 is index 0, Title, and entry 4 is
// index 3, Body. A change to the items has to be made here too. replacedTexts also walks this
// list, so a field left out would not be replaced.
constexpr FindField fieldOfEntry[] = {FindField::Title, FindField::Id, FindField::Keywords, FindField::Body};

// A count slice stops after this long, so a key typed meanwhile waits no longer.
constexpr int sliceMilliseconds = 8;
} // namespace

FindBar::FindBar(TopicTree& tree, TopicModel& model, TopicView& view, TopicCommands& topics, TopicPanel panel,
                 Dialogs& dialogs, const CommandRunner& runner, QWidget* parent)
    : QWidget(parent), tree_(tree), model_(model), view_(view), topics_(topics), panel_(panel), dialogs_(dialogs),
      runner_(runner)
{
    setObjectName("FindBar");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);

    FindText = new QLineEdit(this);
    FindText->setPlaceholderText("Find");
    // QLineEdit would otherwise cut a long pasted text at its default limit of 32767 characters,
    // and the bar would search for something else than was given.
    FindText->setMaxLength(std::numeric_limits<int>::max());
    FindPrevious = new QToolButton(this);
    FindPrevious->setArrowType(Qt::UpArrow);
    FindPrevious->setToolTip("Previous match (Shift+Enter)");
    FindNext = new QToolButton(this);
    FindNext->setArrowType(Qt::DownArrow);
    FindNext->setToolTip("Next match (Enter)");
    FindClose = new QToolButton(this);
    FindClose->setText(QString(QChar(0x00D7)));
    FindClose->setToolTip("Close (Escape)");
    grid->addWidget(FindText, 0, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    buttons->addWidget(FindPrevious);
    buttons->addWidget(FindNext);
    buttons->addWidget(FindClose);
    grid->addLayout(buttons, 0, 2);

    FindStatus = new QLabel(this);
    FindIn = new QComboBox(this);
    FindIn->addItems({"All fields", "Titles", "IDs", "Keywords", "Bodies"});
    grid->addWidget(FindIn, 1, 0);
    grid->addWidget(FindStatus, 1, 1, 1, 2);

    MatchCase = new QCheckBox("Case", this);
    MatchCase->setToolTip("Match case");
    WholeWord = new QCheckBox("Word", this);
    WholeWord->setToolTip("Whole words only");
    RawRtf = new QCheckBox("RTF", this);
    RawRtf->setToolTip("Search the bodies' RTF as it stands, control words too");
    FilterTree = new QCheckBox("Filter", this);
    FilterTree->setToolTip("Show only the matching topics");
    grid->addWidget(MatchCase, 2, 0);
    grid->addWidget(WholeWord, 2, 1, 1, 2);
    grid->addWidget(RawRtf, 3, 0);
    grid->addWidget(FilterTree, 3, 1, 1, 2);

    ReplaceText = new QLineEdit(this);
    ReplaceText->setPlaceholderText("Replace with");
    ReplaceText->setMaxLength(std::numeric_limits<int>::max());
    ReplaceOne = new QPushButton("Replace", this);
    ReplaceAll = new QPushButton("All", this);
    ReplaceAll->setToolTip("Replace all");
    grid->addWidget(ReplaceText, 4, 0, 1, 3);
    grid->addWidget(ReplaceOne, 5, 0);
    grid->addWidget(ReplaceAll, 5, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (const auto& [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {FindText, "FindText"}, {ReplaceText, "ReplaceText"}, {FindIn, "FindIn"}, {MatchCase, "MatchCase"},
             {WholeWord, "WholeWord"}, {RawRtf, "RawRtf"}, {FilterTree, "FilterTree"}, {FindStatus, "FindStatus"},
             {FindPrevious, "FindPrevious"}, {FindNext, "FindNext"}, {FindClose, "FindClose"},
             {ReplaceOne, "ReplaceOne"}, {ReplaceAll, "ReplaceAll"}})
        widget->setObjectName(name);

    // Makes a slot from a handler without arguments. Qt lets a slot take fewer arguments than its
    // signal sends, so the new text, index or check state is dropped and the handlers read the
    // widgets themselves.
    const auto run = [this](void (FindBar::*handler)()) {
        return [this, handler] { runner_.run([&] { (this->*handler)(); }); };
    };
    connect(FindText, &QLineEdit::textChanged, this, run(&FindBar::queryChanged));
    connect(FindIn, &QComboBox::currentIndexChanged, this, run(&FindBar::queryChanged));
    for (QCheckBox* box : {MatchCase, WholeWord, RawRtf})
        connect(box, &QCheckBox::toggled, this, run(&FindBar::queryChanged));
    connect(FilterTree, &QCheckBox::toggled, this, run(&FindBar::applyFilter));
    connect(FindNext, &QToolButton::clicked, this, run(&FindBar::findNext));
    connect(FindPrevious, &QToolButton::clicked, this, run(&FindBar::findPrevious));
    connect(FindClose, &QToolButton::clicked, this, run(&FindBar::closeBar));
    connect(ReplaceOne, &QPushButton::clicked, this, run(&FindBar::replaceOne));
    connect(ReplaceAll, &QPushButton::clicked, this, run(&FindBar::replaceAll));
    // After all the widgets are made, since findChildren sees just those that exist by now; one
    // added later would not close the bar on Escape.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // A zero interval fires once the waiting events are handled, so slices of the count take turns
    // with typing and painting.
    countTimer_.setInterval(0);
    connect(&countTimer_, &QTimer::timeout, this, [this] { countSlice(); });
    // Any change to the tree counts again; the current match goes with its topic.
    const auto changed = [this] { treeChanged(); };
    // A topic added while the tree is filtered stays in sight, matching or not, until the next query.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        // An invalid parent means the rows are topics, not nodes inside one. The nodes are kept
        // rather than their rows, which later insertions would shift.
        if (!parent.isValid() && view_.topFiltered())
            for (int row = first; row <= last; ++row)
                addedShown_.push_back(model_.node(model_.index(row, 0)));
        treeChanged();
    });
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&model_, &QAbstractItemModel::rowsMoved, this, changed);
    connect(&model_, &QAbstractItemModel::modelReset, this, changed);
    connect(&model_, &QAbstractItemModel::dataChanged, this, changed);
    // current_ and addedShown_ hold pointers to nodes, so they are let go while the nodes are
    // still there, before the reset and not after it.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        current_.reset();
        addedShown_.clear();
    });
    connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid())
                    return;
                // Has to run before the removal, as it asks each topic for its row. With first 2
                // and last 4, topics at rows 2, 3 and 4 are dropped from the state and one at row
                // 5 stays.
                const auto removed = [first, last](const Node* topic) {
                    return topic->row() >= std::size_t(first) && topic->row() <= std::size_t(last);
                };
                std::erase_if(addedShown_, removed);
                if (current_ && removed(current_->topic))
                    current_.reset();
            });
    hide();
}

// ---- Opening and closing ----

void FindBar::Find1Click() { open(false); }

void FindBar::Replace1Click() { open(true); }

// Shows the bar with or without its replace row and puts the cursor in the search text, all of it
// selected so that typing starts a new search. The mode is remembered for go, which reopens a
// hidden bar the same way.
void FindBar::open(bool replacing)
{
    replacing_ = replacing;
    for (QWidget* w : std::initializer_list<QWidget*>{ReplaceText, ReplaceOne, ReplaceAll})
        w->setVisible(replacing);
    const bool wasShown = isVisible();
    show();
    FindText->setFocus();
    FindText->selectAll();
    // closeBar dropped the finder but left the text, so a bar shown again has to run its query
    // anew. In a bar that was already open the finder still fits the text, and the current match
    // is kept.
    if (!wasShown && !FindText->text().isEmpty())
        queryChanged();
}

// Ends the search: the timer is stopped along with the finder, the tree shows its topics
// unfiltered again and the focus goes back to it.
void FindBar::closeBar()
{
    hide();
    countTimer_.stop();
    finder_.reset();
    current_.reset();
    view_.clearTopFilter();
    view_.setFocus();
}

// True swallows the key, false lets the widget have it. Escape closes the bar from each child
// watched; Enter means find in one text box and replace in the other, and elsewhere, as on a
// button, it is passed on.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        runner_.run([this] { closeBar(); });
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (watched == FindText) {
        runner_.run([&] { key->modifiers() & Qt::ShiftModifier ? findPrevious() : findNext(); });
        return true;
    }
    if (watched == ReplaceText) {
        runner_.run([this] { replaceOne(); });
        return true;
    }
    return false;
}

// ---- Finding ----

TopicFinder FindBar::finder() const
{
    FindQuery query;
    // A character the code page cannot hold is in no node: nothing is found.
    if (const Cp1252Text text = toCp1252(FindText->text()); text.ok())
        query.text = text.bytes;
    query.matchCase = MatchCase->isChecked();
    query.wholeWord = WholeWord->isChecked();
    query.rawBody = RawRtf->isChecked();
    // Entry 0, "All fields", leaves the query's field as it was made, and so does -1, a box with
    // no entry chosen. The subtraction makes up for the "All fields" entry.
    if (const int entry = FindIn->currentIndex(); entry > 0)
        query.field = fieldOfEntry[entry - 1];
    return TopicFinder(std::move(query));
}

// Starts over with the widgets' present state: the old match, the added topics and the old count
// all belong to the former query and go first. A hidden bar does nothing, since open runs the
// query when it shows the bar.
void FindBar::queryChanged()
{
    if (!isVisible())
        return;
    finder_ = finder();
    current_.reset();
    addedShown_.clear();
    countTimer_.stop();
    counted_ = false;
    if (finder_->empty()) {
        finder_.reset();
        // A character the code page cannot hold is in no topic.
        if (FindText->text().isEmpty())
            FindStatus->clear();
        else
            FindStatus->setText(msg::findNoMatch);
        applyFilter();
        return;
    }
    // Typing shows the first match from the selected topic on at once; the count follows.
    const Node* selected = topics_.selectedNode();
    // The selection may be a node inside a topic, while seek works by topic rows, so this climbs
    // to the topic itself.
    while (selected && !tree_.isTopLevel(*selected))
        selected = selected->parent;
    if (const auto found = seek(selected ? rowOf(*selected) : 0, nullptr, true, true)) {
        showMatch(*found);
        startCount();
    } else { // every topic was searched: there is nothing to count
        counts_.clear();
        total_ = 0;
        counted_ = true;
        applyFilter();
    }
    showStatus();
}

// Finds the match next to the place `from` in the topic at `row`, going round the whole tree.
// Without `from`, a forward search takes the start topic's first match, while a backward one looks
// at the other topics first and at the start topic last. `inclusive` lets a forward search accept
// a match that begins exactly at the place. Nothing is returned when there is no finder, no topic
// or no match.
std::optional<FindBar::Current> FindBar::seek(std::size_t row, const FindMatch* from, bool forward,
                                              bool inclusive) const
{
    const auto& tops = tree_.root().children;
    const std::size_t count = tops.size();
    if (!finder_ || count == 0)
        return std::nullopt;
    row = std::min(row, count - 1);
    const Node& start = *tops[row];
    // Places are compared by field, then start; the length plays no part, so a place of length 0
    // equals a match beginning there.
    const auto before = [&](const FindMatch& m) { return !from || key(m) < key(*from); };
    const auto after = [&](const FindMatch& m) {
        return !from || key(m) > key(*from) || (inclusive && key(m) == key(*from));
    };
    // The start topic from the place on, every other topic once, then the start topic up to the place.
    {
        const std::vector<FindMatch> here = finder_->matches(start);
        if (forward) {
            if (const auto it = std::find_if(here.begin(), here.end(), after); it != here.end())
                return Current{&start, *it};
        } else if (const auto it = std::find_if(here.rbegin(), here.rend(), before); it != here.rend() && from) {
            return Current{&start, *it};
        }
    }
    // With 5 topics and row 3, forward visits 4, 0, 1, 2 and backward 2, 1, 0, 4. Adding count
    // before taking step away keeps the unsigned number from going below zero.
    for (std::size_t step = 1; step < count; ++step) {
        const std::size_t at = forward ? (row + step) % count : (row + count - step) % count;
        const Node& topic = *tops[at];
        const std::vector<FindMatch> there = finder_->matches(topic, forward);
        if (!there.empty())
            return Current{&topic, forward ? there.front() : there.back()};
    }
    // Back at the start topic, for matches on the far side of the place. With matches at 5 and 10,
    // next from 10 gives 5 and previous from 5 gives 10. A sole match in the whole tree is found
    // again, so the search stays on it.
    const std::vector<FindMatch> here = finder_->matches(start);
    if (forward) {
        if (!here.empty() && (!from || !after(here.front())))
            return Current{&start, here.front()};
    } else if (!here.empty()) {
        return Current{&start, here.back()};
    }
    return std::nullopt;
}

// Steps from the current match if there is one, otherwise from the selected topic. With an empty
// search text there is no finder and nothing moves.
void FindBar::go(bool forward)
{
    if (!isVisible())
        open(replacing_);
    if (!finder_)
        return;
    std::optional<Current> found;
    if (current_) {
        found = seek(rowOf(*current_->topic), &current_->match, forward, false);
    } else {
        const Node* selected = topics_.selectedNode();
        while (selected && !tree_.isTopLevel(*selected))
            selected = selected->parent;
        found = seek(selected ? rowOf(*selected) : 0, nullptr, forward, true);
    }
    if (found)
        showMatch(*found);
    showStatus();
}

void FindBar::findNext() { go(true); }

void FindBar::findPrevious() { go(false); }

// Makes the match current and shows it. The topic is selected before the text, because the
// positions hold for that topic's fields; the other boxes are deselected so that an earlier match
// does not stay marked.
void FindBar::showMatch(const Current& found)
{
    current_ = found;
    if (topics_.selectedNode() != found.topic)
        topics_.selectNode(found.topic);
    view_.scrollTo(model_.indexOf(found.topic));
    // The match is selected where the panel shows it; the focus stays in the bar, so Enter goes on.
    for (QLineEdit* box : {&panel_.title, &panel_.id, &panel_.keywords})
        box->deselect();
    const FindMatch& m = found.match;
    switch (m.field) {
    case FindField::Title: panel_.title.setSelection(int(m.start), int(m.length)); break;
    case FindField::Id: panel_.id.setSelection(int(m.start), int(m.length)); break;
    case FindField::Keywords: panel_.keywords.setSelection(int(m.start), int(m.length)); break;
    case FindField::Body: {
        // The editor shows each line-break mark as a line end, two characters.
        const std::string_view body = found.topic->child(BodyField).text;
        const auto marks = [&body](std::size_t from, std::size_t to) {
            return std::size_t(std::count(body.begin() + std::ptrdiff_t(from), body.begin() + std::ptrdiff_t(to), '~'));
        };
        const std::size_t end = std::min(m.start + m.length, body.size());
        // In the body "ab~cd" a match on "cd" starts at 3, but one mark stands before it, so the
        // editor selects from 4. A match on "b~c" holds a mark itself and its length grows from 3
        // to 4.
        panel_.body.select(m.start + marks(0, m.start), m.length + marks(m.start, end));
        break;
    }
    }
}

// ---- Counting ----

void FindBar::treeChanged()
{
    if (!finder_ || !isVisible())
        return;
    startCount();
    showStatus();
}

// counts_ pairs a row with its number of matches. Rows shift when topics come, go or move, so the
// count begins again from row 0 instead of being mended.
void FindBar::startCount()
{
    countRow_ = 0;
    total_ = 0;
    counts_.clear();
    counted_ = false;
    countTimer_.start();
}

// Counts on from countRow_ until the time is up or the topics run out. The timer goes on firing
// after an early return, and the next call takes up the following row. The filter waits for the
// end, when the list of matching topics is complete.
void FindBar::countSlice()
{
    if (!finder_) {
        countTimer_.stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    const auto& tops = tree_.root().children;
    while (countRow_ < tops.size()) {
        // Topics without a match get no entry, and the entries stand in rising row order, which
        // showStatus and applyFilter build on.
        if (const std::size_t n = finder_->matches(*tops[countRow_]).size()) {
            counts_.emplace_back(countRow_, n);
            total_ += n;
        }
        ++countRow_;
        // The clock is read after each 64 topics, not after each one, so a slice may run past its
        // limit by up to that many.
        if (countRow_ % 64 == 0 && slice.elapsed() >= sliceMilliseconds)
            return;
    }
    countTimer_.stop();
    counted_ = true;
    showStatus();
    applyFilter();
}

void FindBar::showStatus()
{
    if (!finder_) {
        FindStatus->clear();
        return;
    }
    if (!current_) {
        FindStatus->setText(!counted_       ? QString(msg::findCounting)
                            : total_ == 0 ? QString(msg::findNoMatch)
                                          : fromUtf8(msg::findMatchCount(total_)));
        return;
    }
    const std::size_t row = rowOf(*current_->topic);
    // The place of the current match needs the counts of the topics before it and its own, so it
    // is shown as soon as the count has passed its row, even with later topics still to come.
    if (!counted_ && countRow_ <= row) {
        FindStatus->setText(msg::findCounting);
        return;
    }
    std::size_t ordinal = 0;
    // With entries (0, 2) and (3, 4), the third match of the topic at row 3 is number 2 + 2 + 1 =
    // 5. The rising rows let the loop stop early.
    for (const auto& [at, n] : counts_) {
        if (at >= row)
            break;
        ordinal += n;
    }
    const std::vector<FindMatch> here = finder_->matches(*current_->topic);
    const auto it = std::find(here.begin(), here.end(), current_->match);
    ordinal += std::size_t(it - here.begin()) + 1;
    FindStatus->setText(fromUtf8(counted_ ? msg::findPlace(ordinal, total_) : msg::findPlaceSoFar(ordinal, total_)));
}

void FindBar::applyFilter()
{
    if (!FilterTree->isChecked() || !finder_ || !isVisible()) {
        view_.clearTopFilter();
        return;
    }
    // Until then the tree keeps the filter it has, rather than one built from part of the topics.
    if (!counted_)
        return; // applied when the count ends
    std::vector<QModelIndex> rows;
    rows.reserve(counts_.size());
    for (const auto& [row, n] : counts_)
        rows.push_back(model_.index(int(row), 0));
    for (const Node* topic : addedShown_)
        rows.push_back(model_.indexOf(topic));
    view_.setTopFilter(rows);
}

// ---- Replacing ----

std::optional<std::string> FindBar::replacementBytes(const char* field)
{
    // Nothing returned means the text was refused. An empty replacement is a valid result and
    // deletes the match, so callers test the optional and not the string.
    const Cp1252Text text = toCp1252(ReplaceText->text());
    if (topics_.refuseUnmappable(text, field))
        return std::nullopt;
    return text.bytes;
}

// True when the text cannot be kept in the field, and the caller then gives up the replacement.
// The whole new text is tested, not the replacement alone, as a blank may also come from the part
// around it.
bool FindBar::refuseText(FindField field, const std::string& text)
{
    if (field == FindField::Id && text.find(' ') != std::string::npos) {
        dialogs_.message(msg::idCannotHoldBlank);
        return true;
    }
    return topics_.refuseUnkeepable(text, findFieldName(field));
}

void FindBar::applyTexts(std::vector<TextChange> texts)
{
    const Node* selected = topics_.selectedNode();
    while (selected && !tree_.isTopLevel(*selected))
        selected = selected->parent;
    // Worked out before the texts are moved into setTexts, after which the list can no longer be
    // asked.
    const bool selectedChanges = selected && std::any_of(texts.begin(), texts.end(), [&](const TextChange& t) {
                                     return TopicTree::isWithin(*t.node, *selected);
                                 });
    topics_.treeUndo().setTexts(std::move(texts));
    // The panel shows the selected topic as it now stands.
    if (selectedChanges)
        topics_.TopicsChange();
}

// Replaces the current match and moves to the next. Without a current match, or when the tree has
// changed under it, the first press just finds one, so nothing is replaced that the user has not
// seen.
void FindBar::replaceOne()
{
    if (!finder_)
        return;
    // Only a match still where it was found is replaced; otherwise this finds the next one first.
    const auto stillThere = [this] {
        const std::vector<FindMatch> here = finder_->matches(*current_->topic);
        return std::find(here.begin(), here.end(), current_->match) != here.end();
    };
    if (!current_ || !stillThere()) {
        current_.reset();
        findNext();
        return;
    }
    // A copy, because current_ may change while the texts are applied, and the match is needed
    // until then.
    const FindMatch m = current_->match;
    Node& topic = const_cast<Node&>(*current_->topic);
    const auto replacement = replacementBytes(findFieldName(m.field));
    if (!replacement)
        return;
    Node& field = findFieldNode(topic, m.field);
    const auto text = replaceMatches(field.text, m.field, {m}, *replacement, finder_->query().rawBody);
    if (!text || refuseText(m.field, *text))
        return;
    std::vector<TextChange> texts{{&field, *text}};
    // The heading follows the title, as a commit keeps it.
    if (m.field == FindField::Title && topic.child(HeadingField).text == topic.text)
        texts.push_back({&topic.child(HeadingField), *text});
    // Taken before applyTexts, while field.text is still the old text. A match at 4 of length 3,
    // replaced by 5 bytes in a text of 10, gives 4 + 3 + 12 - 10 = 9, the end of the new bytes.
    const std::size_t end = m.start + m.length + text->size() - field.text.size();
    applyTexts(std::move(texts));
    // On from the end of the new text, so a replacement holding the text it replaced is not found again.
    const FindMatch place{m.field, end, 0};
    // Inclusive, so that a match directly after the replaced one is not passed over: with "a"
    // replaced in "aa", the place is the second "a".
    current_ = seek(rowOf(topic), &place, true, true);
    if (current_)
        showMatch(*current_);
    showStatus();
}

// Works out all the new texts without touching the tree, so a refusal halfway leaves everything as
// it was. `count` receives the number of matches that the returned texts replace.
std::optional<std::vector<TextChange>> FindBar::replacedTexts(std::size_t* count)
{
    *count = 0;
    if (!finder_)
        return std::nullopt;
    std::optional<std::string> replacement;
    std::vector<TextChange> texts;
    for (const auto& node : tree_.root().children) {
        const std::vector<FindMatch> matches = finder_->matches(*node);
        if (matches.empty())
            continue;
        // Converted once, at the first topic with a match; a replacement the code page cannot hold
        // is therefore not refused when nothing matches.
        if (!replacement && !(replacement = replacementBytes(findFieldName(matches.front().field))))
            return std::nullopt;
        *count += matches.size();
        for (const FindField field : fieldOfEntry) {
            // The matches of one field go to replaceMatches together, since their positions all
            // refer to the old text and would shift if they were replaced one by one.
            std::vector<FindMatch> inField;
            for (const FindMatch& m : matches)
                if (m.field == field)
                    inField.push_back(m);
            if (inField.empty())
                continue;
            Node& fieldNode = findFieldNode(*node, field);
            auto text = replaceMatches(fieldNode.text, field, inField, *replacement, finder_->query().rawBody);
            if (!text) {
                *count -= inField.size(); // its characters cannot be told from the markup: left as it is
                continue;
            }
            if (refuseText(field, *text))
                return std::nullopt;
            // The heading takes its copy of the text before the line below moves it into the
            // title's change; the other way round it would get a moved-from string.
            if (field == FindField::Title && node->child(HeadingField).text == node->text)
                texts.push_back({&node->child(HeadingField), *text});
            texts.push_back({&fieldNode, std::move(*text)});
        }
    }
    return texts;
}

void FindBar::replaceAll()
{
    if (!finder_)
        return;
    std::size_t count = 0;
    // The texts are made before the question is asked, so the number in it leaves out the matches
    // that have to stay.
    auto texts = replacedTexts(&count);
    if (!texts)
        return;
    if (count == 0) {
        FindStatus->setText(msg::findNoMatch);
        return;
    }
    if (dialogs_.confirm(fromUtf8(msg::replaceMatchCount(count))) != Answer::Yes)
        return;
    // The match's position refers to the old text. Without a current match the status shows a
    // total or the running count instead of a place.
    current_.reset();
    applyTexts(std::move(*texts));
    showStatus();
}

} // namespace kavrin
