#pragma once

// Lets OpenCV size its own thread pool the way it documents: one thread per
// core, or OPENCV_FOR_THREADS_NUM when that is set. Built on TBB, OpenCV
// reads the variable only when asked to choose its count itself; left alone
// it takes every core whatever the variable says. Call once at start-up,
// before any OpenCV work. Our own threads are not affected.
void useOpenCvThreadCountFromEnvironment();
