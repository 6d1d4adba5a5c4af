# Where the demonstration's parts lie inside its window (frame included), in
# pixels: the dialog frame is 3 px wide and the caption ends on row 21; the
# dialog's base units are 6 x 13, so the chart's frame (5, 5, 230, 65 in dialog
# units) starts at (11, 29) and the chart's client area, inside its two edges,
# is the 339 x 100 rectangle at (14, 32); "&Run/Stop" (63, 80, 50, 14) is
# centred on (135, 162).
chart_x=14
chart_y=32
chart_w=339
chart_h=100
run_x=135
run_y=162
