/*
 * Tests the camera viewer window on its own: its defaults, zoom by wheel and double click, panning
 * by drag and scroll bars, fitting the picture to an aspect ratio, its keys, and destroy and
 * create again. openLikeTheFrameLoop shows a window whose view covers a whole 3840 x 2160 frame
 * centred at (1920, 1080). Wheel turns and double clicks then change zoomLevel, which divides the
 * view size, and the scroll bar models, positions 0 to 127 with a page of 128 divided by the
 * level, are checked against the window's real bars after each change. Input goes through the
 * window system handle or straight to the widget under the point, so it takes the platform's
 * routes.
 */
#include "video/movie.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <string>

#include "platform/simple_controls.h"
#include "res/control_ids.h"
#include "video/fit_to_aspect.h"

namespace {

// A 3840 x 2160 camera, as the frame loop leaves the window after its first frame.
constexpr int frameWidth = 3840;
constexpr int frameHeight = 2160;

// Create leaves the window hidden and the view centre at (0, 0), so the helper shows it, waits for
// exposure and sets the view by hand before any input is sent.
void openLikeTheFrameLoop(movie& window) {
  ASSERT_TRUE(window.Create(nullptr));
  window.ShowWindow(ShowCommand::Show);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
  window.view.viewCenterX = frameWidth / 2;
  window.view.viewCenterY = frameHeight / 2;
  window.view.viewWidth = frameWidth;
  window.view.viewHeight = frameHeight;
}

QWindow* handleOf(const movie& window) {
  return window.window()->windowHandle();
}

// The wheel turned with the mouse at `pos` (window coordinates), delivered
// to whatever widget lies there, as the window system would.
void turnWheel(const movie& window, QPoint pos, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
  // Picks the child under pos, as the window system would, falling back to the top window where no
  // child lies.
  QWidget* top = window.window();
  QWidget* target = top->childAt(pos);
  if (target == nullptr) target = top;
  // The position is mapped into the target's own coordinates and the global one is taken from the
  // top window; the pixel delta is empty, so only angleDelta carries the turn.
  QWheelEvent event(target->mapFrom(top, QPointF(pos)), top->mapToGlobal(QPointF(pos)), QPoint(), angleDelta,
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

void turnWheel(const movie& window, QPoint pos, int delta) {
  turnWheel(window, pos, QPoint(0, delta), Qt::NoModifier);
}

QPoint clientCenter(const movie& window) {
  const PixelRect client = window.GetClientRect();
  return {client.width / 2, client.height / 2};
}

void dragInWindow(const movie& window, QPoint from, QPoint to) {
  QTest::mousePress(handleOf(window), Qt::LeftButton, {}, from);
  QTest::mouseMove(handleOf(window), to);
  QTest::mouseRelease(handleOf(window), Qt::LeftButton, {}, to);
}

// Where a part of a scroll bar (arrow, track, thumb) is drawn.
QRect partOf(const QScrollBar* bar, QStyle::SubControl part) {
  // Rebuilds the style option from the bar's current range, position, steps and orientation, so
  // the style reports where each part is drawn right now and clicks land on the arrow, thumb or
  // track whatever the style.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_None;
  option.activeSubControls = QStyle::SC_None;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

Qt::CursorShape clientCursor(const movie& window) {
  // The picture passes the mouse through, so the pointer over it is its parent's.
  return window.pictureCtrl->parentWidget()->cursor().shape();
}

// The window's own bar shows exactly what the model says.
void expectBarShows(const movie& window, bool horizontal) {
  // The model's nMax counts the page while QScrollBar's maximum does not, so the bar's maximum is
  // compared with highestPosition; at level 2 that is 127 - 64 + 1 = 64.
  const QScrollBar* bar = window.standardScrollBar(horizontal);
  const ScrollBarModel& model = horizontal ? window.horizontalBar() : window.verticalBar();
  const char* which = horizontal ? "horizontal" : "vertical";
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->isVisible(), model.visible()) << which;
  if (!model.visible()) return;
  EXPECT_EQ(bar->minimum(), model.info().nMin) << which;
  EXPECT_EQ(bar->maximum(), model.highestPosition()) << which;
  EXPECT_EQ(bar->pageStep(), static_cast<int>(model.info().nPage)) << which;
  EXPECT_EQ(bar->value(), model.info().nPos) << which;
  EXPECT_EQ(bar->sliderPosition(), model.info().nPos) << which;
}

void expectPictureFitted(const movie& window) {
  const PixelRect client = window.GetClientRect();
  // The expected rectangle comes from fitToAspect over the current client area, so it holds
  // whether or not the bars have taken room.
  const IntRect fitted = fitToAspect({0, 0, client.width, client.height}, window.aspectRatio);
  EXPECT_EQ(window.pictureCtrl->geometry(), QRect(fitted.left, fitted.top, fitted.width(), fitted.height()));
}

}  // namespace

TEST(Movie, WalkThroughA4kFrameWithWheelDragAndScrollBars) {
  movie window;
  openLikeTheFrameLoop(window);
  QScrollBar* horizontal = window.standardScrollBar(true);
  QScrollBar* vertical = window.standardScrollBar(false);
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  EXPECT_FALSE(horizontal->isVisible());
  EXPECT_FALSE(vertical->isVisible());
  const PixelRect clientAtLevel1 = window.GetClientRect();

  // One notch at level 1: the view halves to 1920 x 1080 and stays on the frame centre, and each
  // bar's page becomes 128 / 2 = 64.
  turnWheel(window, clientCenter(window), 120);
  EXPECT_EQ(window.view.zoomLevel, 2);
  EXPECT_EQ(window.view.viewWidth, 1920);
  EXPECT_EQ(window.view.viewHeight, 1080);
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);
  for (const ScrollBarModel* model : {&window.horizontalBar(), &window.verticalBar()}) {
    EXPECT_EQ(model->info().nPage, 64u);
    // Position 32 is the middle of the 0..64 range the bar allows at this page size.
    EXPECT_EQ(model->info().nPos, 32);
    EXPECT_TRUE(model->visible());
  }
  expectBarShows(window, true);
  expectBarShows(window, false);
  // The bars took their room from the client area and the picture moved in.
  EXPECT_LT(window.GetClientRect().width, clientAtLevel1.width);
  EXPECT_LT(window.GetClientRect().height, clientAtLevel1.height);
  expectPictureFitted(window);

  // A drag over the picture: the picture follows the mouse.
  ASSERT_TRUE(window.pictureCtrl->geometry().contains(QPoint(500, 400)));
  dragInWindow(window, {500, 400}, {400, 300});
  // The mouse moved 100 pixels left and up, and the view centre moved 100 frame pixels right and
  // down, from (1920, 1080) to (2020, 1180).
  EXPECT_EQ(window.view.viewCenterX, 2020);
  EXPECT_EQ(window.view.viewCenterY, 1180);
  // The bar positions follow the new centre: 35 across and 37 down.
  EXPECT_EQ(window.horizontalBar().info().nPos, 35);
  EXPECT_EQ(window.verticalBar().info().nPos, 37);
  EXPECT_EQ(window.drag().dragActive, 0);
  EXPECT_EQ(clientCursor(window), Qt::ArrowCursor);
  expectBarShows(window, true);
  expectBarShows(window, false);

  // The right arrow: one position, 1920 / 63 = 30 frame pixels per position.
  QTest::mouseClick(horizontal, Qt::LeftButton, {}, partOf(horizontal, QStyle::SC_ScrollBarAddLine).center());
  EXPECT_EQ(window.horizontalBar().info().nPos, 36);
  // Position 36 times 30 pixels plus half the 1920-wide view gives a centre of 2040.
  EXPECT_EQ(window.view.viewCenterX, 36 * 30 + 960);
  expectBarShows(window, true);

  // The vertical thumb dragged past the end of its track stops at 64:
  // 1080 / 63 = 17 pixels per position, a centre a little beyond the last
  // valid one (1620), which the crop absorbs.
  const QPoint thumb = partOf(vertical, QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(vertical, Qt::LeftButton, {}, thumb);
  QTest::mouseMove(vertical, {thumb.x(), vertical->height() + 200});
  QTest::mouseRelease(vertical, Qt::LeftButton, {}, {thumb.x(), vertical->height() + 200});
  EXPECT_EQ(window.verticalBar().info().nPos, 64);
  // 64 * 17 + 540 = 1628, eight pixels past the last centre that keeps the view inside the frame,
  // 2160 - 540 = 1620.
  EXPECT_EQ(window.view.viewCenterY, 64 * 17 + 540);
  expectBarShows(window, false);

  // Clicks in the track beside the thumb change nothing, on screen neither.
  const ViewState before = window.view;
  const QRect page = partOf(horizontal, QStyle::SC_ScrollBarAddPage);
  ASSERT_FALSE(page.isEmpty());
  QTest::mouseClick(horizontal, Qt::LeftButton, {}, page.center());
  // The track click leaves the position at 36 from the arrow step above.
  EXPECT_EQ(window.horizontalBar().info().nPos, 36);
  EXPECT_EQ(window.view.viewCenterX, before.viewCenterX);
  expectBarShows(window, true);

  // Back to level 1: the whole frame, centre pulled back, bars gone.
  turnWheel(window, clientCenter(window), -120);
  // Zooming out to level 1 restores the whole frame, puts the centre back at (1920, 1080) wherever
  // the pan left it, and zeroes both positions.
  EXPECT_EQ(window.view.zoomLevel, 1);
  EXPECT_EQ(window.view.viewWidth, frameWidth);
  EXPECT_EQ(window.view.viewHeight, frameHeight);
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);
  EXPECT_EQ(window.horizontalBar().info().nPos, 0);
  EXPECT_EQ(window.verticalBar().info().nPos, 0);
  EXPECT_FALSE(horizontal->isVisible());
  EXPECT_FALSE(vertical->isVisible());
  // With the bars hidden again the client area is exactly as it was before zooming.
  EXPECT_EQ(window.GetClientRect(), clientAtLevel1);
  expectPictureFitted(window);
}

TEST(Movie, ArrowsStopAtTheEndsOfTheBarWithoutMovingAnything) {
  movie window;
  openLikeTheFrameLoop(window);
  turnWheel(window, clientCenter(window), 120);
  QScrollBar* vertical = window.standardScrollBar(false);

  struct Case {
    const char* name;
    int thumbAt;  // where the thumb is tracked to first
    QAbstractSlider::SliderAction arrow;
  };
  const Case cases[] = {
      {"up arrow at the top", 0, QAbstractSlider::SliderSingleStepSub},
      {"down arrow at the bottom", 64, QAbstractSlider::SliderSingleStepAdd},
  };
  for (const Case& c : cases) {
    // Holding the slider down while setting its position moves the thumb by tracking, as a drag
    // would, before the arrow is tried.
    vertical->setSliderDown(true);
    vertical->setSliderPosition(c.thumbAt);
    vertical->setSliderDown(false);
    ASSERT_EQ(window.verticalBar().info().nPos, c.thumbAt) << c.name;
    const int center = window.view.viewCenterY;
    // At 0 the up arrow and at 64 the down arrow have no room to go, so position and centre must
    // both stay.
    vertical->triggerAction(c.arrow);
    EXPECT_EQ(window.verticalBar().info().nPos, c.thumbAt) << c.name;
    EXPECT_EQ(window.view.viewCenterY, center) << c.name;
    expectBarShows(window, false);
  }
}

TEST(Movie, WheelStepsOncePerTurnWhateverItsSizeAndSkipsLevel7) {
  movie window;
  openLikeTheFrameLoop(window);
  const QPoint center = clientCenter(window);

  // Six notches from level 1 pass 2, 3, 4, 5, 6 and then 8, since level 7 is skipped.
  for (int step = 0; step < 6; ++step) turnWheel(window, center, 120);
  EXPECT_EQ(window.view.zoomLevel, 8);
  turnWheel(window, center, 120);
  EXPECT_EQ(window.view.zoomLevel, 8) << "no level above 8";
  turnWheel(window, center, -120);
  EXPECT_EQ(window.view.zoomLevel, 6) << "no level 7 on the way down";

  // A 240 turn is still only one step; upward from 6 it lands on 8.
  turnWheel(window, center, 240);
  EXPECT_EQ(window.view.zoomLevel, 8) << "a double notch is one step";
  turnWheel(window, center, 0);
  EXPECT_EQ(window.view.zoomLevel, 8) << "a turn of 0 is no turn";
  // Any negative delta, even -1, counts as one step down.
  turnWheel(window, center, -1);
  EXPECT_EQ(window.view.zoomLevel, 6) << "the smallest turn is a step";

  // Over a scroll bar the wheel still zooms: the bars are the window's own.
  const QScrollBar* vertical = window.standardScrollBar(false);
  ASSERT_TRUE(vertical->isVisible());
  // The point lies on the vertical bar, so the event goes to the bar itself and must still zoom
  // from 6 to 5.
  turnWheel(window, vertical->geometry().center(), -120);
  EXPECT_EQ(window.view.zoomLevel, 5);
  // At level 5 the page is 128 / 5 = 25 after integer division.
  EXPECT_EQ(vertical->pageStep(), 128 / 5);
  EXPECT_EQ(window.verticalBar().info().nPos, vertical->value());

  // Eight steps down from 5 clamp at level 1, where the bars hide.
  for (int step = 0; step < 8; ++step) turnWheel(window, center, -120);
  EXPECT_EQ(window.view.zoomLevel, 1);
  EXPECT_FALSE(vertical->isVisible());
}

TEST(Movie, WheelZoomsWhateverModifierIsHeld) {
  // With Alt held the X11 platform reports the wheel as a sideways turn.
  const struct {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    QPoint angleDelta;
    int level;  // from level 2
  } cases[] = {
      {"Ctrl", Qt::ControlModifier, {0, 120}, 3},
      {"Shift", Qt::ShiftModifier, {0, -120}, 1},
      {"Alt, forward", Qt::AltModifier, {120, 0}, 3},
      {"Alt, back", Qt::AltModifier, {-120, 0}, 1},
      {"Alt and Shift", Qt::AltModifier | Qt::ShiftModifier, {120, 0}, 3},
      {"a sideways scroll alone is no wheel turn", Qt::NoModifier, {120, 0}, 2},
  };
  // Each case starts from a fresh window at level 2, so the expected levels 1 and 3 are single
  // steps.
  for (const auto& c : cases) {
    movie window;
    openLikeTheFrameLoop(window);
    const QPoint center = clientCenter(window);
    turnWheel(window, center, 120);
    ASSERT_EQ(window.view.zoomLevel, 2);
    turnWheel(window, center, c.angleDelta, c.modifiers);
    EXPECT_EQ(window.view.zoomLevel, c.level) << c.name;
  }
}

TEST(Movie, DoubleClicksZoomWithoutPanning) {
  movie window;
  openLikeTheFrameLoop(window);
  const QPoint offCenter(200, 150);

  // The double click lands off centre but the centre stays on the frame middle; only the level
  // changes.
  QTest::mouseDClick(handleOf(window), Qt::LeftButton, {}, offCenter);
  EXPECT_EQ(window.view.zoomLevel, 2);
  EXPECT_EQ(window.view.viewCenterX, 1920) << "the click point is not a new centre";
  EXPECT_EQ(window.view.viewCenterY, 1080);
  EXPECT_EQ(window.drag().dragActive, 0) << "the release after the double click finds no drag";

  QTest::mouseDClick(handleOf(window), Qt::LeftButton, {}, offCenter);
  EXPECT_EQ(window.view.zoomLevel, 3);
  // A right double click zooms out, from 3 to 2.
  QTest::mouseDClick(handleOf(window), Qt::RightButton, {}, offCenter);
  EXPECT_EQ(window.view.zoomLevel, 2);
  QTest::mouseClick(handleOf(window), Qt::RightButton, {}, offCenter);
  EXPECT_EQ(window.view.zoomLevel, 2) << "a single right click does nothing";
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);
}

TEST(Movie, DragKeepsItsCursorAndIsLeftOnByAReleaseOutside) {
  movie window;
  openLikeTheFrameLoop(window);
  turnWheel(window, clientCenter(window), 120);
  const PixelRect client = window.GetClientRect();

  // A click without movement pans by nothing.
  QTest::mouseClick(handleOf(window), Qt::LeftButton, {}, {300, 300});
  // A press and release at one point pans by zero.
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);

  // The press alone starts the drag and sets the drag cursor on the client area.
  QTest::mousePress(handleOf(window), Qt::LeftButton, {}, {300, 300});
  EXPECT_EQ(window.drag().dragActive, 1);
  EXPECT_EQ(clientCursor(window), Qt::SizeAllCursor);
  QTest::mouseMove(handleOf(window), {350, 320});
  EXPECT_EQ(clientCursor(window), Qt::SizeAllCursor);
  EXPECT_EQ(window.view.viewCenterX, 1920) << "the picture waits for the release";

  // Released beyond the right edge of the window: not seen.
  const QPoint outside(client.width + 150, 320);
  QTest::mouseMove(handleOf(window), outside);
  QTest::mouseRelease(handleOf(window), Qt::LeftButton, {}, outside);
  // The release happened beyond the client area, so the drag stays active and the view is
  // untouched.
  EXPECT_EQ(window.drag().dragActive, 1);
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);

  // Back over the window the drag cursor shows again.
  window.SetCursor(CursorShape::Arrow);
  // Moving back over the window while the drag is still active sets the drag cursor again, even
  // after the cursor was set to an arrow.
  QTest::mouseMove(handleOf(window), {400, 400});
  EXPECT_EQ(clientCursor(window), Qt::SizeAllCursor);

  // The next press starts from its own point: a click there pans by nothing.
  QTest::mouseClick(handleOf(window), Qt::LeftButton, {}, {400, 400});
  // The new press restarts the drag from (400, 400), so releasing there moves nothing and ends the
  // drag.
  EXPECT_EQ(window.drag().dragActive, 0);
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);
  EXPECT_EQ(clientCursor(window), Qt::ArrowCursor);

  // At level 1 a drag always ends on the frame centre.
  turnWheel(window, clientCenter(window), -120);
  // At level 1 the view is the whole frame, so a pan of 400 pixels still leaves the centre at
  // (1920, 1080).
  dragInWindow(window, {500, 500}, {100, 100});
  EXPECT_EQ(window.view.viewCenterX, 1920);
  EXPECT_EQ(window.view.viewCenterY, 1080);
}

TEST(Movie, StartsAsACameraWindowAt100By100Sized900By740) {
  // The application icon is saved and replaced with a plain pixmap so the window has an icon to
  // inherit, then restored at the end.
  const QIcon appIconBefore = QApplication::windowIcon();
  QPixmap iconPixmap(16, 16);
  iconPixmap.fill(Qt::darkCyan);
  QApplication::setWindowIcon(QIcon(iconPixmap));

  movie window;
  ASSERT_TRUE(window.Create(nullptr));
  EXPECT_FALSE(window.IsWindowVisible()) << "the creator shows it";
  EXPECT_EQ(window.GetWindowText(), "Camera");
  // The rectangle is position (100, 100) and size 900 x 740.
  EXPECT_EQ(window.GetWindowRect(), (PixelRect{100, 100, 900, 740}));
  EXPECT_EQ(window.view.zoomLevel, 1);
  EXPECT_EQ(window.view.viewCenterX, 0);
  EXPECT_EQ(window.view.viewCenterY, 0);
  EXPECT_EQ(window.drag().dragActive, 0);
  for (const ScrollBarModel* model : {&window.horizontalBar(), &window.verticalBar()}) {
    EXPECT_EQ(model->info().nMin, 0);
    EXPECT_EQ(model->info().nMax, 127);
    EXPECT_EQ(model->info().nPage, 128u);
    EXPECT_EQ(model->info().nPos, 0);
  }
  ASSERT_NE(window.pictureCtrl, nullptr);
  EXPECT_EQ(window.pictureCtrl, window.picture(ctl::Picture));
  // The picture ignores the mouse, so clicks and cursors over it belong to the window itself.
  EXPECT_TRUE(window.pictureCtrl->testAttribute(Qt::WA_TransparentForMouseEvents));

  window.ShowWindow(ShowCommand::Show);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
  // Once shown the platform frames the window; the frame is what stands
  // at (100, 100) with 900 x 740, the window inside it.
  EXPECT_EQ(window.GetWindowRect(), (PixelRect{100, 100, 900, 740}));
  expectPictureFitted(window);

  // The window has a title bar but no close, system menu, minimise or maximise buttons.
  const Qt::WindowFlags flags = window.window()->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::Window));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.window()->parentWidget(), nullptr) << "a top-level window nobody owns";
  EXPECT_FALSE(window.window()->windowIcon().isNull());

  QApplication::setWindowIcon(appIconBefore);
}

TEST(Movie, EnterAndEscLeaveItUpAndTheWindowSystemsCloseOnlyAsks) {
  movie window;
  openLikeTheFrameLoop(window);
  // Neither Escape nor Return closes the window, as they might in a dialog.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    QTest::keyClick(window.window(), key);
    EXPECT_TRUE(window.IsWindowVisible()) << key;
  }
  // Without onCloseRequested, close() is refused and returns false.
  EXPECT_FALSE(window.window()->close()) << "nobody to ask: the window stays";
  EXPECT_TRUE(window.IsWindowVisible());
  int asked = 0;
  window.onCloseRequested = [&asked] { ++asked; };
  // With a handler set, a close request calls it once and the window stays open until the handler
  // acts.
  window.window()->close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.IsWindowVisible()) << "whoever asked decides";
}

TEST(Movie, DestroyingTwiceIsHarmlessAndCreateStartsAfresh) {
  movie window;
  openLikeTheFrameLoop(window);
  turnWheel(window, clientCenter(window), 120);
  QTest::mousePress(handleOf(window), Qt::LeftButton, {}, {300, 300});
  ASSERT_EQ(window.drag().dragActive, 1);

  // Destroying while a drag is active must clear the picture pointer as well as the window.
  window.DestroyWindow();
  EXPECT_FALSE(window.IsWindow());
  EXPECT_EQ(window.pictureCtrl, nullptr) << "the frame loop must not draw into a dead control";
  // A second destroy and a layout with no window must both do nothing.
  window.DestroyWindow();
  EXPECT_FALSE(window.IsWindow());
  window.layoutChildren();  // no window: nothing to lay out, nothing to crash on

  // Create again rebuilds everything from the defaults: level 1, no drag, page 128, position 0 and
  // the same rectangle.
  ASSERT_TRUE(window.Create(nullptr));
  EXPECT_NE(window.pictureCtrl, nullptr);
  EXPECT_EQ(window.view.zoomLevel, 1);
  EXPECT_EQ(window.drag().dragActive, 0);
  EXPECT_EQ(window.horizontalBar().info().nPage, 128u);
  EXPECT_EQ(window.horizontalBar().info().nPos, 0);
  EXPECT_EQ(window.GetWindowRect(), (PixelRect{100, 100, 900, 740}));
  window.DestroyWindow();
}

TEST(Movie, PictureFollowsTheAspectRatioOnResizeButNotWhileMinimised) {
  struct Case {
    const char* name;
    float ratio;
    QSize client;
    QRect picture;
  };
  // 4:3 in 1000 x 600: the height 600 gives width 800 and left (1000 - 800) / 2 = 100; 4:3 in 884
  // x 701: width 884 gives height 663 and top (701 - 663) / 2 = 19; 16:9 in 884 x 701 gives 884 *
  // 9 / 16 = 497.25, expected as 498, and a top of 101.
  const Case cases[] = {
      {"exactly 4:3 fills the client area", 4.0f / 3.0f, {800, 600}, {0, 0, 800, 600}},
      {"wider: bars at the sides", 4.0f / 3.0f, {1000, 600}, {100, 0, 800, 600}},
      {"taller: bars above and below", 4.0f / 3.0f, {884, 701}, {0, 19, 884, 663}},
      {"taller at 16:9", 16.0f / 9.0f, {884, 701}, {0, 101, 884, 498}},
      {"exactly 16:9", 16.0f / 9.0f, {1920, 1080}, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    movie window;
    // The ratio is set before the window opens, so the first layout uses it.
    window.aspectRatio = c.ratio;
    openLikeTheFrameLoop(window);
    // At level 1 the bars are hidden: the window is all client area.
    window.window()->resize(c.client);
    // At level 1 the bars are hidden, so the client area is exactly the size given to resize.
    ASSERT_EQ(window.GetClientRect(), (PixelRect{0, 0, c.client.width(), c.client.height()})) << c.name;
    EXPECT_EQ(window.pictureCtrl->geometry(), c.picture) << c.name;
  }

  movie window;
  openLikeTheFrameLoop(window);
  window.window()->resize(1000, 600);
  const QRect restored = window.pictureCtrl->geometry();
  window.window()->showMinimized();
  // Processing events lets the minimise take effect before the resize.
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.window()->isMinimized());
  // A resize while minimised must not move the picture.
  window.window()->resize(600, 900);
  EXPECT_EQ(window.pictureCtrl->geometry(), restored) << "minimised: left where it was";

  window.window()->showNormal();
  QCoreApplication::processEvents();
  ASSERT_FALSE(window.window()->isMinimized());
  expectPictureFitted(window);
  // Restoring lays the picture out for the 600 x 900 size, so it differs from the 1000 x 600
  // layout.
  EXPECT_NE(window.pictureCtrl->geometry(), restored) << "the restore lays it out again";
}

// Each key of the window calls its action once, a key held down acts once,
// and another modifier makes it no key of the window's.
TEST(Movie, KeysCallTheirActionsOnceEach) {
  movie window;
  std::string called;
  // Each action appends its own letter, so the string shows which actions ran and how often.
  window.onMeasureToggled = [&] { called += "M"; };
  window.onSnapshotRequested = [&] { called += "S"; };
  window.onRunoutToggled = [&] { called += "R"; };
  window.onRunoutCleared = [&] { called += "r"; };
  window.onTrendToggled = [&] { called += "T"; };
  window.onLogToggled = [&] { called += "L"; };
  // The callbacks are set before the window opens.
  openLikeTheFrameLoop(window);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* calls;
  } cases[] = {
      {Qt::Key_M, Qt::NoModifier, "M"},
      {Qt::Key_S, Qt::ControlModifier, "S"},
      {Qt::Key_R, Qt::NoModifier, "R"},
      {Qt::Key_R, Qt::ShiftModifier, "r"},
      {Qt::Key_T, Qt::NoModifier, "T"},
      {Qt::Key_L, Qt::NoModifier, "L"},
      {Qt::Key_S, Qt::NoModifier, ""},
      {Qt::Key_R, Qt::ControlModifier, ""},
      {Qt::Key_T, Qt::ControlModifier, ""},
      {Qt::Key_L, Qt::ControlModifier, ""},
      {Qt::Key_R, Qt::ShiftModifier | Qt::ControlModifier, ""},
  };
  for (const auto& c : cases) {
    called.clear();
    QTest::keyPress(window.window(), c.key, c.modifiers);
    // Held down: the keyboard repeats the press.
    QKeyEvent repeated(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
    // The second press carries the auto-repeat flag, as a held key does; the expected strings hold
    // at most one letter, so a repeated press must not act again.
    QApplication::sendEvent(window.window(), &repeated);
    QTest::keyRelease(window.window(), c.key, c.modifiers);
    // A key not listed, or one with an added Ctrl or Shift, must leave the string empty.
    EXPECT_EQ(called, c.calls) << "key " << c.key << " with " << c.modifiers.toInt();
  }
}
