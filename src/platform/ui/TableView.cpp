/*
 * Lays out sections of rows in a scroll view and keeps cells for just the rows in the visible
 * band. measure asks the data source and delegate for counts, views and heights, place stacks them
 * into positions and the content size, and tile fits the cells to the band, asking the data source
 * for missing ones and pooling the rest. Scrolling needs tile alone. Reloads and batch updates
 * bring the kept sections in line with a data source that has already changed, then place and
 * tile. Shown cells, selection and open row actions are keyed by path, so they must follow each
 * change.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    alwaysBounceVertical = true;
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(239, 239, 244) : Color::whiteColor());
    using Direction = SwipeGestureRecognizer::Direction;
    // The swiped row is the one the finger came down on: a swipe that begins near the left edge ends beside
    // the table.
    addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(Direction::Left, [this](GestureRecognizer& g) {
        const auto& swipe = static_cast<SwipeGestureRecognizer&>(g);
        if (auto path = indexPathForRowAtPoint(swipe.startLocationInView(this))) revealActions(*path);
    }));
    addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(Direction::Right, [this](GestureRecognizer&) {
        hideActions();
    }));
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    // Copied first, because the base call below moves the argument away.
    delegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (header_) header_->removeFromSuperview();
    header_ = std::move(view);
    if (header_) addSubview(header_);
    // A new header shifts every section, so stacking starts from 0. Before the first load nothing
    // is measured yet, and the load places the header itself.
    if (loaded_) place(0), tile();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (footer_) footer_->removeFromSuperview();
    footer_ = std::move(view);
    if (footer_) addSubview(footer_);
    if (loaded_) place(0), tile();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    auto cell = pool_.take(identifier);
    if (cell) cell->prepareForReuse();
    return cell;
}

void TableView::registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> maker)
{
    makers_[identifier] = std::move(maker);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, IndexPath)
{
    // The pool comes first, then the registered maker; with neither, the call throws where the
    // overload above returns null. A cell from the maker does not go through prepareForReuse here.
    if (auto cell = dequeueReusableCell(identifier)) return cell;
    auto it = makers_.find(identifier);
    if (it == makers_.end()) throw std::logic_error("no cell registered for reuse identifier " + identifier);
    return it->second();
}

TableViewCell* TableView::cellForRow(IndexPath path) const
{
    // Null also for a valid row outside the visible band, as cells are kept just while tile needs
    // them.
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [path, c] : visible_)
        if (c.get() == &cell) return path;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const
{
    // The point is in content coordinates, like the row tops. One over a header, a footer or the
    // space past the end lies in no row stack and gives nothing.
    if (p.x < 0 || p.x >= bounds().width()) return std::nullopt;
    for (int s = 0; s < numberOfSections(); ++s)
        if (const int row = sections_[s].rows.rowAt(p.y); row >= 0) return IndexPath{s, row};
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> cells;
    for (const auto& [path, cell] : visible_) cells.push_back(cell.get());
    return cells;
}

int TableView::numberOfRows(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[section].rows.count() : 0;
}

bool TableView::validPath(IndexPath path) const { return path.row >= 0 && path.row < numberOfRows(path.section); }

Rect TableView::rectForRow(IndexPath path) const
{
    if (!validPath(path)) return {};
    const TableRowStack& rows = sections_[path.section].rows;
    return {0, rows.rowTop(path.row), bounds().width(), rows.rowHeight(path.row)};
}

Rect TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= numberOfSections()) return {};
    return {0, sections_[section].headerTop, bounds().width(), sections_[section].headerHeight};
}

Rect TableView::rectForFooter(int section) const
{
    if (section < 0 || section >= numberOfSections()) return {};
    return {0, sections_[section].footerTop, bounds().width(), sections_[section].footerHeight};
}

View* TableView::headerView(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[section].headerView.get() : nullptr;
}

View* TableView::footerView(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[section].footerView.get() : nullptr;
}

std::shared_ptr<View> TableView::supplementaryView(int section, bool isHeader)
{
    auto d = tableDelegate();
    if (auto view = d ? (isHeader ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr)
        return view;
    // Reached only when the delegate gave no view. An empty title gives null, which measureSection
    // turns into the untitled height.
    auto src = source();
    const std::string title =
        !src ? std::string() : isHeader ? src->titleForHeader(*this, section) : src->titleForFooter(*this, section);
    return title.empty() ? nullptr : titleView(title, isHeader);
}

std::shared_ptr<Label> TableView::titleView(const std::string& title, bool header) const
{
    // Plain: bold text on a light grey band, centred in its height. Grouped: small grey text standing on
    // the rows below a header, or hanging under the rows above a footer. Both 15 points in from the sides.
    auto label = make<Label>(Rect{}, title);
    if (style_ == TableViewStyle::Plain) {
        label->setFont(Font::boldSystem(15));
        label->setBackgroundColor(Color::rgb(247, 247, 247));
        label->setTextInsets({0, 15, 0, 15});
        return label;
    }
    label->setFont(Font::system(13));
    label->setTextColor(Color::rgb(109, 109, 114));
    // 0 lifts the line limit, which is also what makes measureSection ask the label for its
    // height.
    label->setNumberOfLines(0);
    label->setTextInsets(header ? EdgeInsets{8, 15, 4, 15} : EdgeInsets{4, 15, 4, 15});
    return label;
}

void TableView::placeSectionLines(Section& sec)
{
    for (const auto& old : {sec.topLine, sec.bottomLine})
        if (old) old->removeFromSuperview();
    sec.topLine.reset();
    sec.bottomLine.reset();
    // Tested after the removal, so a section that lost its last row also loses its lines.
    if (style_ != TableViewStyle::Grouped || sec.rows.empty()) return;
    const double hairline = 1 / Device::current().scale(), width = bounds().width();
    auto line = [&](double y) {
        auto v = make<View>(Rect{0, y, width, hairline});
        v->setBackgroundColor(Color::rgb(200, 199, 204));
        v->setUserInteractionEnabled(false);
        addSubview(v);
        return v;
    };
    // At scale 2 a hairline is 0.5 points: rows from 70 to 158 get lines at 69.5 and 158, just
    // outside the rows at both ends.
    sec.topLine = line(sec.rows.origin() - hairline);
    sec.bottomLine = line(sec.footerTop);
}

TableView::Section TableView::measureSection(int s)
{
    Section sec;
    auto d = tableDelegate();
    auto src = source();
    const double titledHeight = style_ == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedHeaderHeight;
    const double untitledHeight = style_ == TableViewStyle::Plain ? 0 : 10;
    const auto height = [&](const std::shared_ptr<View>& view, std::optional<double> asked, double configured) {
        // The order is the delegate's height, the table's configured height if there is a view, a
        // multi-line label's own height but at least the titled one, then the defaults. A
        // configured height is thus ignored for a section without a view.
        if (asked) return *asked;
        if (configured > 0 && view) return configured;
        // A title of several lines makes its header or footer taller.
        if (auto* title = dynamic_cast<Label*>(view.get()); title && title->numberOfLines() != 1)
            return std::max(titledHeight, title->sizeThatFits({bounds().width(), 0}).height);
        return view ? titledHeight : untitledHeight;
    };
    sec.headerView = supplementaryView(s, true);
    sec.headerHeight = height(sec.headerView, d ? d->heightForHeader(*this, s) : std::nullopt, sectionHeaderHeight);
    const int rows = src ? std::max(0, src->numberOfRows(*this, s)) : 0;
    std::vector<double> heights;
    heights.reserve(rows);
    for (int r = 0; r < rows; ++r) heights.push_back(measureRow({s, r}));
    sec.rows.assign(std::move(heights));
    sec.footerView = supplementaryView(s, false);
    sec.footerHeight = height(sec.footerView, d ? d->heightForFooter(*this, s) : std::nullopt, sectionFooterHeight);
    return sec;
}

double TableView::measureRow(IndexPath path)
{
    auto d = tableDelegate();
    return d ? d->heightForRow(*this, path).value_or(rowHeight) : rowHeight;
}

void TableView::removeSectionViews(const Section& sec)
{
    for (const auto& view : {sec.headerView, sec.footerView, sec.topLine, sec.bottomLine})
        if (view) view->removeFromSuperview();
}

void TableView::measure()
{
    // The views go first, while sections_ still points to them; clearing the list alone would not
    // take them off the table.
    for (const auto& sec : sections_) removeSectionViews(sec);
    sections_.clear();
    auto src = source();
    const int count = src ? std::max(0, src->numberOfSections(*this)) : 0;
    for (int s = 0; s < count; ++s) sections_.push_back(measureSection(s));
    place(0);
}

// Stacks the sections from `fromSection` down on their kept heights (those above stay where they are) and
// moves their headers, footers and lines, the table's footer and the content's end with them.
void TableView::place(int fromSection)
{
    const double width = bounds().width();
    double y = 0;
    // Starting lower relies on the section above being placed already. With sections present, a
    // value equal to their count moves just the table's footer and the content's end; a value
    // outside the range starts again at the table's header.
    if (fromSection > 0 && fromSection <= numberOfSections()) {
        const Section& above = sections_[fromSection - 1];
        y = above.footerTop + above.footerHeight;
    } else {
        fromSection = 0;
        if (header_) {
            header_->setFrame({0, 0, width, header_->frame().height()});
            y = header_->frame().height();
        }
    }
    for (int s = fromSection; s < numberOfSections(); ++s) {
        Section& sec = sections_[s];
        // y runs down the section: from 50, with a 20-point header and two rows of 44, the header
        // is at 50, the rows start at 70 and the footer at 158.
        sec.headerTop = y;
        sec.rows.setOrigin(y += sec.headerHeight);
        sec.footerTop = y += sec.rows.height();
        y += sec.footerHeight;
        const std::pair<std::shared_ptr<View>, Rect> supplementary[] = {{sec.headerView, rectForHeader(s)},
                                                                        {sec.footerView, rectForFooter(s)}};
        for (const auto& [view, rect] : supplementary) {
            if (!view) continue;
            view->setFrame(rect);
            if (view->superview() != this) addSubview(view);
        }
        placeSectionLines(sec);
    }
    if (footer_) {
        footer_->setFrame({0, y, width, footer_->frame().height()});
        y += footer_->frame().height();
    }
    // The width stored here is what layoutSubviews compares to find out that the table was
    // resized.
    setContentSize({width, y});
}

void TableView::tile()
{
    const Rect visible = bounds();
    std::vector<IndexPath> needed;
    for (int s = 0; s < numberOfSections(); ++s) {
        const TableRowStack& rows = sections_[s].rows;
        if (rows.origin() >= visible.maxY()) break;
        const auto [first, last] = rows.rowsIn(visible.minY(), visible.maxY());
        // A row of height 0 gets no cell. Paths are added in ascending order, which the binary
        // search below needs.
        for (int r = first; r < last; ++r)
            if (rows.rowHeight(r) > 0) needed.push_back({s, r});
    }
    // Collected first, because recycle erases from visible_ and would break the loop walking it.
    std::vector<IndexPath> gone;
    for (const auto& [path, cell] : visible_)
        if (!std::binary_search(needed.begin(), needed.end(), path)) gone.push_back(path);
    // Cells are given back before new ones are asked for, so the data source can dequeue them in
    // this same pass.
    for (const auto& path : gone) recycle(path);
    auto src = source();
    for (const auto& path : needed) {
        auto it = visible_.find(path);
        // In a grouped table the section's full-width hairline ends the last row instead of its own line.
        const bool endsGroup = style_ == TableViewStyle::Grouped && path.row == numberOfRows(path.section) - 1;
        if (it != visible_.end()) {
            it->second->setFrame(rectForRow(path));
            it->second->setSeparatorHidden(endsGroup);
            it->second->separatorColor = separatorColor;
            continue;
        }
        auto cell = src ? src->cellForRow(*this, path) : nullptr;
        if (!cell) throw std::logic_error("the data source gave no cell for a row");
        cell->setFrame(rectForRow(path));
        cell->setSeparatorHidden(endsGroup);
        cell->separatorColor = separatorColor;
        cell->setSelected(selected_ == path);
        // Index 0 puts cells behind the other subviews, so headers, footers and hairlines stay in
        // front.
        if (cell->superview() != this) insertSubview(cell, 0);
        // Recorded before the delegate is told, so cellForRow finds the cell from inside
        // willDisplayCell.
        visible_[path] = cell;
        if (auto d = tableDelegate()) d->willDisplayCell(*this, *cell, path);
    }
}

void TableView::recycle(IndexPath path)
{
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    // Open actions belong to the row, not the cell: both the note and the buttons are cleared, so
    // the next row to use this cell does not show them.
    if (swiped_ == path) swiped_.reset();
    cell->hideActions();
    cell->removeFromSuperview();
    pool_.put(cell->reuseIdentifier(), cell);
}

void TableView::recycleAll()
{
    while (!visible_.empty()) recycle(visible_.begin()->first);
}

void TableView::reloadData()
{
    // As on the platform, counts and heights are asked at once; the cells come at the next layout pass.
    loaded_ = true;
    // Selection and cells are keyed by the old paths, which may name other rows after the reload,
    // so both go before measuring.
    selected_.reset();
    recycleAll();
    measure();
    clampOffset();
    setNeedsLayout();
}

void TableView::clampOffset()
{
    // A table that shrank shows its end instead of an empty stretch, unless the finger holds it.
    if (isDragging()) return;
    // Content 1000 high in bounds of 480 without insets ends at offset 520, so 700 becomes 520.
    // Content of 300 would give -180, and the max keeps it at the top.
    const double bottom = std::max(-contentInset().top,
                                   contentSize().height + contentInset().bottom - bounds().height());
    if (contentOffset().y > bottom) setContentOffset({contentOffset().x, bottom});
}

bool TableView::rowCountsMatchSource()
{
    auto src = source();
    const int count = src ? std::max(0, src->numberOfSections(*this)) : 0;
    if (count != numberOfSections()) return false;
    for (int s = 0; s < count; ++s)
        if (std::max(0, src->numberOfRows(*this, s)) != numberOfRows(s)) return false;
    return true;
}

void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation)
{
    std::vector<IndexPath> affected;
    for (const auto& [path, cell] : visible_)
        if (sections.count(path.section)) affected.push_back(path);
    for (const auto& path : affected) recycle(path);
    auto src = source();
    // With a different section count the indices may no longer mean the same sections, so the loop
    // remeasures none of them and leaves the work to measure below.
    const bool sameSections = src && src->numberOfSections(*this) == numberOfSections();
    for (int s : sections) {
        if (!sameSections || s < 0 || s >= numberOfSections()) continue;
        removeSectionViews(sections_[s]);
        sections_[s] = measureSection(s);
    }
    // Rows that changed in number elsewhere, unannounced, are met by measuring the whole table again.
    if (rowCountsMatchSource()) place(sections.empty() ? numberOfSections() : std::max(0, *sections.begin()));
    else measure();
    clampOffset();
    tile();
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    for (const auto& path : paths) recycle(path);
    if (!rowCountsMatchSource()) {
        measure();
    } else {
        // Ends as the lowest changed section. With no valid path it stays at the section count,
        // and place has no section to move.
        int from = numberOfSections();
        for (const auto& path : paths) {
            if (!validPath(path)) continue;
            sections_[path.section].rows.setHeight(path.row, measureRow(path));
            from = std::min(from, path.section);
        }
        place(from);
    }
    clampOffset();
    tile();
}

void TableView::beginUpdates()
{
    // Only the outermost call opens a batch; nested ones add to it.
    if (updateDepth_++ == 0) pending_ = Updates{};
}

void TableView::endUpdates()
{
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    const Updates updates = *pending_;
    // Cleared before applying, so updates started by the data source or delegate meanwhile open a
    // new batch instead of joining this one.
    pending_.reset();
    applyUpdates(updates);
}

void TableView::insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    // The pair makes a lone call a batch of its own, applied at once; inside an open batch it just
    // adds to the lists.
    beginUpdates();
    pending_->insertedRows.insert(pending_->insertedRows.end(), paths.begin(), paths.end());
    endUpdates();
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation)
{
    beginUpdates();
    pending_->deletedRows.insert(pending_->deletedRows.end(), paths.begin(), paths.end());
    endUpdates();
}

void TableView::insertSections(const std::set<int>& sections, TableViewRowAnimation)
{
    beginUpdates();
    pending_->insertedSections.insert(sections.begin(), sections.end());
    endUpdates();
}

void TableView::deleteSections(const std::set<int>& sections, TableViewRowAnimation)
{
    beginUpdates();
    pending_->deletedSections.insert(sections.begin(), sections.end());
    endUpdates();
}

namespace {

// Sorts the places and refuses one given twice or one outside [0, count).
void checkPlaces(std::vector<int>& places, int count, const char* what)
{
    // Sorting puts duplicates side by side and the extremes at the ends. moved and the apply steps
    // rely on this order later.
    std::sort(places.begin(), places.end());
    if (std::adjacent_find(places.begin(), places.end()) != places.end())
        throw std::logic_error(std::string("table update: the same ") + what + " twice");
    if (!places.empty() && (places.front() < 0 || places.back() >= count))
        throw std::logic_error(std::string("table update: a ") + what + " outside the table");
}

} // namespace

TableView::PlaceChanges TableView::sectionChanges(const Updates& u) const
{
    PlaceChanges changes{{u.deletedSections.begin(), u.deletedSections.end()},
                         {u.insertedSections.begin(), u.insertedSections.end()}};
    // Deleted indices are checked against the old numbering and inserted ones against the new: 5
    // sections less 2 plus 1 leaves 4, so an insert may be at 0 to 3.
    const int after = numberOfSections() - int(changes.deleted.size()) + int(changes.inserted.size());
    checkPlaces(changes.deleted, numberOfSections(), "section");
    checkPlaces(changes.inserted, after, "section");
    return changes;
}

TableView::ChangesBySection TableView::rowChanges(const Updates& u) const
{
    ChangesBySection changes;
    for (const auto& p : u.deletedRows) changes[p.section].deleted.push_back(p.row);
    for (const auto& p : u.insertedRows) changes[p.section].inserted.push_back(p.row);
    for (auto& [section, rows] : changes) {
        if (section < 0 || section >= numberOfSections())
            throw std::logic_error("table update: a row of a section the table does not have");
        const int count = numberOfRows(section);
        checkPlaces(rows.deleted, count, "row");
        checkPlaces(rows.inserted, count - int(rows.deleted.size()) + int(rows.inserted.size()), "row");
    }
    return changes;
}

// The counts the data source gives now must be the table's own after the batch: as many sections as were
// inserted and deleted, and in each section kept as many rows.
void TableView::checkCounts(const Updates& u, const PlaceChanges& sections, TableViewDataSource& src)
{
    const int oldSections = numberOfSections();
    const int newSections = src.numberOfSections(*this);
    if (newSections != oldSections + int(u.insertedSections.size()) - int(u.deletedSections.size()))
        throw std::logic_error("table update: the number of sections does not match the inserted and deleted ones");
    std::vector<int> expected(oldSections);
    for (int s = 0; s < oldSections; ++s) expected[s] = numberOfRows(s);
    for (const auto& p : u.insertedRows)
        if (p.section >= 0 && p.section < oldSections) ++expected[p.section];
    for (const auto& p : u.deletedRows)
        if (p.section >= 0 && p.section < oldSections) --expected[p.section];
    // moved turns the old number into the one the data source uses now; a deleted section has none
    // and is not checked.
    for (int s = 0; s < oldSections; ++s)
        if (const auto to = moved(s, sections); to && src.numberOfRows(*this, *to) != expected[s])
            throw std::logic_error("table update: the number of rows does not match the inserted and deleted ones");
}

std::optional<int> TableView::moved(int place, const PlaceChanges& changes)
{
    const auto& [deleted, inserted] = changes;
    if (std::binary_search(deleted.begin(), deleted.end(), place)) return std::nullopt;
    // Take place 4 with 1 and 3 deleted and 0 and 2 inserted. Two deletions above make it 2, the
    // insert at 0 makes it 3, and the insert at 2 makes it 4. Inserts must come in ascending
    // order, as each is compared with the place already shifted by those before.
    int to = place - int(std::lower_bound(deleted.begin(), deleted.end(), place) - deleted.begin());
    for (int i : inserted)
        if (i <= to) ++to;
    return to;
}

std::optional<IndexPath> TableView::moved(IndexPath path, const PlaceChanges& sections, const ChangesBySection& rows)
{
    const auto section = moved(path.section, sections);
    if (!section) return std::nullopt;
    // Row changes are keyed by the old section number, so the lookup uses path.section and not the
    // moved one.
    const auto found = rows.find(path.section);
    const auto row = found == rows.end() ? std::optional<int>(path.row) : moved(path.row, found->second);
    if (!row) return std::nullopt;
    return IndexPath{*section, *row};
}

// Deleted sections go (from the bottom up) and inserted ones are measured whole (from the top down).
void TableView::applySectionChanges(const PlaceChanges& changes)
{
    // Going from the highest index keeps those still to be erased valid. Inserting in ascending
    // order puts each new section straight at its final number, which is also the number the data
    // source is asked about.
    for (auto it = changes.deleted.rbegin(); it != changes.deleted.rend(); ++it) {
        removeSectionViews(sections_[*it]);
        sections_.erase(sections_.begin() + *it);
    }
    for (int section : changes.inserted) sections_.insert(sections_.begin() + section, measureSection(section));
}

// Each changed section loses its deleted rows (from the bottom up) and gains its inserted ones (from the top
// down), asking the heights of those rows alone.
void TableView::applyRowChanges(const ChangesBySection& changes)
{
    for (const auto& [section, rows] : changes) {
        TableRowStack& stack = sections_[section].rows;
        // Deleting 1 and 3 from A B C D takes 3 first, then 1, leaving A C; starting with 1 would
        // make 3 point past the end.
        for (auto it = rows.deleted.rbegin(); it != rows.deleted.rend(); ++it) stack.erase(*it);
        for (int row : rows.inserted) stack.insert(row, measureRow({section, row}));
    }
}

void TableView::moveCells(const PlaceChanges& sections, const ChangesBySection& rows)
{
    // A separate map, because a new path may equal the old path of a cell that has not been moved
    // yet.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::vector<IndexPath> gone;
    for (const auto& [path, cell] : visible_) {
        if (auto to = moved(path, sections, rows)) kept[*to] = cell;
        else gone.push_back(path);
    }
    // Must run while visible_ still has the old paths, as gone holds those.
    for (const auto& path : gone) recycle(path);
    visible_ = std::move(kept);
    swiped_.reset();
    // The selection follows its row to the new path and is dropped if the row was deleted.
    if (selected_) selected_ = moved(*selected_, sections, rows);
}

void TableView::applyUpdates(const Updates& u)
{
    auto src = source();
    // Before the first load, or without a data source, there are no counts worth comparing, so the
    // batch becomes a plain reload.
    if (!loaded_ || !src) return reloadData();
    // The checks on this batch finish before moveCells, so one that is refused leaves the cells
    // and sections as they were.
    const PlaceChanges sections = sectionChanges(u);
    checkCounts(u, sections, *src);
    // Rows changed in a batch that also moves sections are met by measuring the whole table again.
    if (!sections.deleted.empty() || !sections.inserted.empty()) {
        // This path also clears the selection, while the others move it along.
        if (!u.insertedRows.empty() || !u.deletedRows.empty()) return reloadData();
        moveCells(sections, {});
        applySectionChanges(sections);
        // Sections above the first change keep their place. Deleting the last of 4 sections gives
        // 3, which now equals the count, so only the table's footer and the content's end move.
        place(std::min(sections.deleted.empty() ? numberOfSections() : sections.deleted.front(),
                       sections.inserted.empty() ? numberOfSections() : sections.inserted.front()));
    } else {
        const ChangesBySection rows = rowChanges(u);
        if (rows.empty()) return;
        moveCells({}, rows);
        applyRowChanges(rows);
        place(rows.begin()->first);
    }
    clampOffset();
    tile();
}

void TableView::scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated)
{
    const Rect row = rectForRow(path);
    if (row.isEmpty() && !validPath(path)) return;
    const double h = bounds().height();
    double y = contentOffset().y;
    switch (position) {
    case TableViewScrollPosition::Top: y = row.minY(); break;
    case TableViewScrollPosition::Middle: y = row.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - h; break;
    case TableViewScrollPosition::None: return scrollRectToVisible(row, animated);
    }
    // Rows near either end cannot reach the asked position, so the offset stops at the scrolling
    // limits.
    y = std::clamp(y, minimumOffset().y, maximumOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::selectRow(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position)
{
    // Runs before the path is tested, so an empty or invalid path still clears the old selection.
    // Telling the delegate about selection is left to userSelect.
    if (selected_ && selected_ != path) deselectRow(*selected_, animated);
    if (!path || !validPath(*path)) return;
    selected_ = path;
    // An off-screen row has no cell now; tile marks it when its cell is made.
    if (auto* cell = cellForRow(*path)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(*path, position, animated);
}

void TableView::deselectRow(IndexPath path, bool animated)
{
    if (selected_ != path) return;
    selected_.reset();
    if (auto* cell = cellForRow(path)) cell->setSelected(false, animated);
}

void TableView::userSelect(IndexPath path)
{
    auto d = tableDelegate();
    // With row actions open a tap only closes them and selects nothing, even on another row.
    if (swiped_) {
        hideActions();
        if (d) d->didCloseRowActionsOnTap(*this);
        return;
    }
    if (!allowsSelection) return;
    // The delegate may name another row or, by giving none, refuse the selection.
    const std::optional<IndexPath> target = d ? d->willSelectRow(*this, path) : path;
    if (!target || !validPath(*target)) return;
    if (selected_ && selected_ != target) {
        // Copied, since deselectRow empties selected_ and the delegate is told the old path
        // afterwards.
        const IndexPath old = *selected_;
        deselectRow(old, false);
        if (d) d->didDeselectRow(*this, old);
    }
    selectRow(target, false, TableViewScrollPosition::None);
    if (d) d->didSelectRow(*this, *target);
}

bool TableView::revealActions(IndexPath path)
{
    auto src = source();
    auto d = tableDelegate();
    auto* cell = cellForRow(path);
    if (!src || !cell || !src->canEditRow(*this, path)) return false;
    std::vector<TableViewRowAction> actions = d ? d->editActionsForRow(*this, path) : std::vector<TableViewRowAction>{};
    if (actions.empty()) {
        // Reached when the delegate lists no actions. The delete button then appears only if the
        // delegate answers with the Delete style, or if there is no delegate.
        if (d && d->editingStyleForRow(*this, path) != TableViewCellEditingStyle::Delete) return false;
        const std::string title = d ? d->titleForDeleteConfirmationButton(*this, path) : "Delete";
        actions.push_back({title, Color::rgb(255, 59, 48), [this, path] {
                               // Closed first: committing may delete the row, after which path
                               // would name another one.
                               hideActions();
                               if (auto s = source()) s->commitEditing(*this, TableViewCellEditingStyle::Delete, path);
                           }});
    }
    // Only one row can be open, so an earlier one closes before swiped_ is overwritten.
    hideActions();
    cell->showActions(actions);
    swiped_ = path;
    return true;
}

void TableView::hideActions()
{
    if (!swiped_) return;
    if (auto* cell = cellForRow(*swiped_)) cell->hideActions();
    swiped_.reset();
}

void TableView::layoutSubviews()
{
    // The first layout loads the table if nothing did before. That load also sets the content
    // width, so the next test normally finds a difference only after a resize.
    if (!loaded_) reloadData();
    // Titles wrap to the width, so heights are asked again when it changes; tile then gives the
    // shown cells their new frames.
    if (contentSize().width != bounds().width()) measure();
    tile();
}

void TableView::didScroll()
{
    // Scrolling changes which rows are shown, not where they lie, so nothing is measured or placed
    // again.
    if (loaded_) tile();
}

std::string TableView::describe() const
{
    return "TableView " + std::to_string(numberOfSections()) + " sections";
}

} // namespace ui
