#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/evkit/EVTableExtendLoadViewDelegate.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// A view just outside a table's content, above it (header style) or below it (footer style), that turns an
// over-pull of the table into a request to load. The owner forwards its table's scroll and end-of-drag
// events and says when loading has finished; the view never watches the table by itself.
class EVTableExtendLoadView : public ui::View {
public:
    enum Style { kStyleHeader = 0, kStyleFooter = 1 };
    enum State { kStatePulling = 0, kStateNormal = 1, kStateLoading = 2 };
    enum ArrowColor { kArrowDarkBlue = 0, kArrowBlack = 1, kArrowGray = 2, kArrowWhite = 3 };
    // How far beyond the content edge a pull must go, and the inset that keeps a loading header in sight.
    static constexpr double kTriggerDistance = 65;
    static constexpr double kHeaderLoadingInset = 60;
    static constexpr double kFooterLoadingInset = 65;
    static constexpr double kArrowTurnDuration = 0.18;

    explicit EVTableExtendLoadView(ui::Rect frame, int style = kStyleHeader);

    int style() const { return style_; }
    int state() const { return state_; }
    ui::Label& titleLabel() { return *title_; }
    ui::Label& detailLabel() { return *detail_; }
    ui::ActivityIndicatorView& activityView() { return *spinner_; }
    ui::Layer& arrowLayer() { return *arrow_; }
    void setDelegate(std::weak_ptr<EVTableExtendLoadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The owner's table events.
    void tableExtendLoadViewDidScroll(ui::ScrollView& table);
    void tableExtendLoadViewDidEndDragging(ui::ScrollView& table);
    void tableExtendLoadViewDidFinishedLoading(ui::ScrollView& table);

    int arrowColor() const { return arrowColor_; }
    void setArrowColor(int color);
    int detailStyle() const { return detailStyle_; }
    void setDetailStyle(int style);
    const std::optional<fnd::Date>& lastUpdateDate() const { return lastUpdate_; }
    void setLastUpdateDate(std::optional<fnd::Date> date);
    void setTitle(const std::string& title, int state);
    std::string titleForState(int state) const;
    void setDetail(const std::string& detail, int state);
    std::string detailForState(int state) const;
    // "最后更新: " and the date as "yyyy-MM-dd hh:mm AM" (year, month, day), or "None" without a date.
    std::string lastUpdateDateString() const;
    void setState(int state);

    std::string describe() const override;

private:
    std::shared_ptr<EVTableExtendLoadViewDelegate> delegate() const { return delegate_.lock(); }
    bool delegateIsLoading();
    bool beyondThreshold(const ui::ScrollView& table, bool inclusive) const;
    void turnArrow(bool halfTurn, bool animated);
    std::string stateTitle(int state);
    std::string stateDetail(int state);
    static bool validState(int state) { return state >= kStatePulling && state <= kStateLoading; }

    int style_;
    int state_ = kStateNormal;
    int arrowColor_ = -1;
    int detailStyle_ = 0;
    std::shared_ptr<ui::Label> title_, detail_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::Layer> arrow_;
    std::weak_ptr<EVTableExtendLoadViewDelegate> delegate_;
    std::array<std::string, 3> titles_, details_;
    std::optional<fnd::Date> lastUpdate_;
};
