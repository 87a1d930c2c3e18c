#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableRowStack.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ui {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };

// A vertical list of sections of rows. Only the rows in sight have cells: the data source makes or
// dequeues them by reuse identifier, rows leaving the screen give their cells back to the pool.
// Row heights are asked once and kept: reloading the data (or a change of width) asks them all, while an
// insertion, deletion or reload of rows or sections asks only the rows it names (a section's rows when it is
// inserted or reloaded), and the rows above the change keep their places.
class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kPlainHeaderHeight = 22;
    static constexpr double kGroupedHeaderHeight = 28;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> source) { dataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight = kDefaultRowHeight;
    // Heights of section headers and footers that have a title or a view (0 = the style's default).
    double sectionHeaderHeight = 0;
    double sectionFooterHeight = 0;
    bool allowsSelection = true;
    // The colour of the rows' separator lines (none: the kit's light grey); cells in sight take it at layout.
    std::optional<Color> separatorColor;
    void setTableHeaderView(std::shared_ptr<View> view);
    void setTableFooterView(std::shared_ptr<View> view);
    View* tableHeaderView() const { return header_.get(); }
    View* tableFooterView() const { return footer_.get(); }

    // Cells.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // Registers a maker so that dequeueing with a path always gives a cell.
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> maker);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, IndexPath path);
    // The cell of a row in sight, or nullptr.
    TableViewCell* cellForRow(IndexPath path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The row under a point in the table's content coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::vector<TableViewCell*> visibleCells() const;

    // Geometry.
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    Rect rectForRow(IndexPath path) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;
    View* headerView(int section) const;
    View* footerView(int section) const;

    // Reloading and batch updates.
    void reloadData();
    void reloadSections(const std::set<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void beginUpdates();
    void endUpdates();
    void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void insertSections(const std::set<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void deleteSections(const std::set<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);

    // Scrolling and selection.
    void scrollToRow(IndexPath path, TableViewScrollPosition position, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
    void deselectRow(IndexPath path, bool animated);

    // What a touch on a row does: the delegate's willSelect, the selection and didSelect.
    void userSelect(IndexPath path);
    // A row swiped to the left: shows its buttons when the data source lets it be edited.
    bool revealActions(IndexPath path);
    void hideActions();

    void layoutSubviews() override;
    std::string describe() const override;

protected:
    void didScroll() override;

private:
    struct Section {
        double headerTop = 0, headerHeight = 0;
        TableRowStack rows;
        double footerTop = 0, footerHeight = 0;
        std::shared_ptr<View> headerView, footerView;
        // Grouped tables: full-width hairlines above the first row and below the last.
        std::shared_ptr<View> topLine, bottomLine;
    };
    struct Updates {
        std::vector<IndexPath> insertedRows, deletedRows;
        std::set<int> insertedSections, deletedSections;
    };
    // The places a batch deletes (by their old numbers) and inserts (by their new ones), each sorted.
    struct PlaceChanges {
        std::vector<int> deleted, inserted;
    };
    using ChangesBySection = std::map<int, PlaceChanges>;

    std::shared_ptr<TableViewDataSource> source() const { return dataSource_.lock(); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }
    void measure();
    void clampOffset();
    Section measureSection(int section);
    double measureRow(IndexPath path);
    void removeSectionViews(const Section& section);
    std::shared_ptr<View> supplementaryView(int section, bool header);
    std::shared_ptr<Label> titleView(const std::string& title, bool header) const;
    void placeSectionLines(Section& section);
    void place(int fromSection);
    void tile();
    void recycle(IndexPath path);
    void recycleAll();
    bool rowCountsMatchSource();
    void applyUpdates(const Updates& updates);
    void checkCounts(const Updates& updates, const PlaceChanges& sections, TableViewDataSource& src);
    PlaceChanges sectionChanges(const Updates& updates) const;
    ChangesBySection rowChanges(const Updates& updates) const;
    void applySectionChanges(const PlaceChanges& changes);
    void applyRowChanges(const ChangesBySection& changes);
    void moveCells(const PlaceChanges& sections, const ChangesBySection& rows);
    static std::optional<int> moved(int place, const PlaceChanges& changes);
    static std::optional<IndexPath> moved(IndexPath path, const PlaceChanges& sections, const ChangesBySection& rows);
    bool validPath(IndexPath path) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::shared_ptr<View> header_, footer_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    ReusePool<TableViewCell> pool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> makers_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> swiped_;
    std::optional<Updates> pending_;
    int updateDepth_ = 0;
    bool loaded_ = false;
};

} // namespace ui
