#pragma once

class EVTableExtendLoadView;

// The texts of the application's pull-to-refresh views (header style: "松开即可刷新...", "下拉刷新...",
// "正在加载...") and load-more views (footer style: "松开即可加载新一页...", "上拉加载新一页...", "正在加载..."),
// for the pulling, normal and loading states, and a last update of now for the detail line. Every list gives
// them to the kit's view in place of its English defaults, so that all lists speak alike.
class LoadViewTexts {
public:
    // Gives `view` the titles of its style and the last update now.
    static void apply(EVTableExtendLoadView& view);
};
