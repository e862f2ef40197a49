#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <opencv2/core/types.hpp>
#include <optional>
#include <span>
#include <string>

#include "app/camera_controls_window.h"
#include "camera/camera_system.h"
#include "camera/delivery_watch.h"
#include "measure/centre_proposal.h"
#include "measure/instrument_units.h"
#include "overlay/overlay_records.h"
#include "params/parameter_files.h"
#include "platform/dialog.h"
#include "platform/icon.h"

// The main control dialog: camera buttons, the overlay panel and the save
// button. The whole program runs inside it; the capture run with its frame
// loop runs inside the open-camera handler.
//
// Its code is spread over a few files:
//   varnix_dlg.cpp          construction, initialisation, data exchange, message map
//   varnix_dlg_closing.cpp  the ways the dialog and a capture run end
//   varnix_dlg_capture.cpp  open, close and set up the camera; save the parameters
//   varnix_dlg_panel.cpp    sliders, number fields and colour buttons
//   varnix_dlg_calibration.cpp  the instrument settings and the optical centre
class InstrumentDialog;
class MeasureAndSnapshot;
class QMessageBox;
class movie;
struct SliderSetup;

class CVarnixDlg : public Dialog {
 public:
  explicit CVarnixDlg(CameraSystem& cameraSystem);
  ~CVarnixDlg() override;

  // Colour buttons back to their defaults, and the drawing colours derived
  // from what the buttons then show.
  void applyDefaultColors();

  Icon m_hIcon;
  std::unique_ptr<CaptureDevice> capture;  // null or closed until a capture run opens it
  FocusPoint focusPoint;
  int captureRunning = 0;
  OverlayRecords records;  // circle1, circle2, circle3, crosshair, centerOffset

  // One pass of the frame loop after the frame has been read: pull the
  // controls, draw the overlay, show the viewport.
  void framePass();
  // Passes made since the program started, for tests and measurements.
  long passCount = 0;
  // Called at the end of every pass, once the picture is presented; for
  // measurements. Empty in the program.
  std::function<void()> afterPass;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  MessageMap GetMessageMap() const override;
  void OnClose() override;
  void OnHScroll(ScrollCode code, int position, int controlId) override;
  // Ctrl+S takes a snapshot while a capture run goes on.
  bool OnLetterKey(char letter, unsigned keyFlags, KeyRepeat repeat) override;

  // Commands.
  void OnDialogOk();
  void OnCloseProgram();
  void OnOpenCamera();
  void OnCloseCamera();
  void OnCameraSettings();
  void OnSaveParameters();

  // The video window's keys I, C and Shift+C: the instrument settings, and
  // a new optical centre from the run-out circle or from the spot.
  void OnInstrumentSettings();
  void OnCentreFromRunout();
  void OnCentreFromSpot();

  // A colour picked with a colour button.
  void OnCircle1Color();
  void OnCircle2Color();
  void OnCircle3Color();
  void OnCrosshairColor();

  // The text of a number field changed.
  void OnChangeCircle1Radius();
  void OnChangeCircle1Thickness();
  void OnChangeCircle2Radius();
  void OnChangeCircle2Thickness();
  void OnChangeCircle3Radius();
  void OnChangeCircle3Thickness();
  void OnChangeCrosshairLength();
  void OnChangeCrosshairThickness();
  void OnChangeCrosshairAngle();
  void OnChangeOffsetVertical();
  void OnChangeOffsetHorizontal();

  CameraSystem& cameraSystem;

 private:
  // Clears the device list, discovers and matches; without a known camera
  // shows why and ends the process.
  void discoverKnownCameraOrExit();
  enum class ControlsAfterRun { Unchanged, Disabled };
  // The teardown both close commands share: the video window goes, then the
  // capture controls when asked, the settings window and the camera. A frame
  // loop waiting between passes finds the camera closed and returns.
  void endCaptureRun(ControlsAfterRun controls);
  void setUpSliders(std::span<const SliderSetup> setups);
  void enableCaptureControls(bool enable);
  bool captureIsRunning() const;
  [[noreturn]] void showOpenFailureAndExit(const CameraEntry& camera);
  void createVideoWindow(float aspectRatio);
  // The read of a pass: waits for the camera's next frame while the user's
  // input goes on being handled, for a quarter of a second at most. False,
  // with currentFrame empty, when none came or the run was ended meanwhile.
  bool readFrameWhileDispatching();
  // Centre and size of the view from `frame`, as at the start of a run.
  void sizeViewFrom(const cv::Mat& frame);
  // What the picture should say about the camera now; empty when all is well.
  std::string cameraNotice() const;
  // Likewise about the calibration file read at the opening.
  std::string calibrationNotice() const;
  // The instrument settings file, read at every opening.
  void loadInstrumentSettings();
  void applyInstrument(const InstrumentSettings& settings);
  // Asks the user before `result`'s centre replaces the calibrated one; or
  // says why there is none.
  void offerCentre(const ProposalResult& result);
  void setCentre(const CentreProposal& proposal);

  // The latest capture run's video window; videoWindow points at it.
  std::unique_ptr<movie> videoWindowStorage;
  // The live measurement and the snapshots of the running capture run.
  std::unique_ptr<MeasureAndSnapshot> measureAndSnapshot;
  // The camera-controls window of the open camera, at most one.
  CameraSettingsWindowKeeper cameraSettings{nullptr};
  // Whether the running camera delivers, and the frame size the view was
  // sized from.
  std::optional<DeliveryWatch> deliveryWatch;
  cv::Size sizedFrame;
  // What the opening's reading of the calibration file gave.
  FocusFileReading focusFileReading = FocusFileReading::Read;
  // The instrument dialog and the centre's confirmation, while open.
  QPointer<InstrumentDialog> instrumentDialog;
  QPointer<QMessageBox> centreBox;
};
