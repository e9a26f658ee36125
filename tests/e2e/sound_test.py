#!/usr/bin/env python3
"""What a person hears, recorded from a private sound server's null sink: the
start sound as the window appears, a button's sound on a click, sounds of
other kinds one after another (8-bit, 24-bit, extensible float, each at its
own rate and level), and the exit sound to its end before the browser ends.
With the sound server stalled the browser still starts, runs and ends on
time, in silence."""

import array
import math
import os
import shutil
import signal
import struct
import subprocess
import time

import kibe2e
from kibe2e import check, need
from first_frame_test import Watcher

RATE = 44100  # of the recording
LEVEL = 0.5   # every tone's peak, of full scale

# name: (frequency, seconds, channels, rate, encoding)
SOUNDS = {
    "start": (440, 0.6, 2, 44100, "int16"),
    "click": (660, 0.4, 1, 11025, "uint8"),
    "pop": (880, 0.4, 2, 48000, "int24"),
    "exit": (550, 0.3, 1, 22050, "extensible-float"),
}


def write_tone(path, frequency, seconds, channels, rate, encoding):
    frames = int(seconds * rate)
    samples = [LEVEL * math.sin(2 * math.pi * frequency * i / rate) for i in range(frames)]
    data = bytearray()
    for s in samples:
        for _ in range(channels):
            if encoding == "uint8":
                data += bytes((int(round(s * 127)) + 128,))
            elif encoding == "int16":
                data += struct.pack("<h", int(round(s * 32767)))
            elif encoding == "int24":
                data += struct.pack("<i", int(round(s * 8388607)))[:3]
            else:
                data += struct.pack("<f", s)
    bits = {"uint8": 8, "int16": 16, "int24": 24, "extensible-float": 32}[encoding]
    block = channels * bits // 8
    if encoding == "extensible-float":
        guid = struct.pack("<H", 3) + bytes.fromhex("000000001000800000aa00389b71")
        fmt = struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * block, block, bits, 22, bits, 4) + guid
    else:
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


class SoundServer:
    """A PulseAudio server of its own with a null sink, and a recorder on
    that sink's monitor."""

    def __init__(self, work):
        need("pulseaudio")
        need("parec")
        need("pactl")
        need("pacat")
        self.dir = os.path.join(work, "pulse")
        os.makedirs(self.dir, mode=0o700, exist_ok=True)
        self.socket = os.path.join(self.dir, "native")
        env = self.env(dict(os.environ))
        env.update(HOME=self.dir, XDG_RUNTIME_DIR=self.dir, XDG_CONFIG_HOME=self.dir)
        self.log = open(os.path.join(self.dir, "server.log"), "w")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-module-loading", "--log-target=stderr",
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket,
             "-L", "module-null-sink sink_name=recorded rate=%d channels=1" % RATE],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        kibe2e.wait_until(lambda: self.answers() or self.proc.poll() is not None, 20, "the sound server")
        if self.proc.poll() is not None:
            raise kibe2e.Skip("the sound server did not start: " + open(self.log.name).read()[-500:])
        self.recorder = None
        self.silence = None

    def env(self, base):
        base = dict(base)
        base["PULSE_SERVER"] = "unix:" + self.socket
        return base

    def answers(self):
        return subprocess.run(["pactl", "info"], env=self.env(os.environ), capture_output=True,
                              timeout=10).returncode == 0

    def record(self):
        # Silence played throughout keeps the sink running: an idle sink's
        # monitor would miss the beginning of the first sound.
        self.silence = subprocess.Popen(
            ["pacat", "--device=recorded", "--format=s16le", "--rate=%d" % RATE, "--channels=1", "--raw",
             "/dev/zero"], env=self.env(os.environ))
        self.raw = os.path.join(self.dir, "recorded.raw")
        self.recorder = subprocess.Popen(
            ["parec", "--device=recorded.monitor", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
             "--raw", "--latency-msec=20", self.raw], env=self.env(os.environ))
        # The recorder hears nothing until its first samples are written: a
        # sound played before then loses its beginning.
        kibe2e.wait_until(lambda: os.path.exists(self.raw) and os.path.getsize(self.raw) >= RATE // 5, 20,
                          "the recorder's first samples")

    def streams(self):
        """How many sound streams play on the server now, besides the silence."""
        listed = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=self.env(os.environ),
                                capture_output=True, text=True, timeout=10).stdout
        return len(listed.split("\n")) - 1 - 1

    def stop_recording(self):
        self.recorder.send_signal(signal.SIGINT)
        self.recorder.wait(10)
        with open(self.raw, "rb") as f:
            return array.array("h", f.read())

    def close(self):
        for proc in (self.recorder, self.silence):
            if proc and proc.poll() is None:
                proc.kill()
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGCONT)
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()


def split_by_pitch(samples, a, b):
    """Splits the stretch a..b where its pitch changes and stays changed: two
    tones with hardly any silence between them are two sounds. Each 20 ms
    block is taken for the nearest of the scenario's tones; a change counts
    once the new tone holds for two blocks, past at most one block that
    straddles both tones (and so looks like neither). (The first block, a
    tone's onset, may count differently and is never compared.)"""
    block = RATE // 50  # 20 ms
    starts = list(range(a, b - block + 1, block))
    tones = sorted({spec[0] for spec in SOUNDS.values()})
    expected = [2.0 * f * block / RATE for f in tones]
    labels = []
    for i in starts:
        part = samples[i:i + block]
        count = sum(1 for x, y in zip(part, part[1:]) if (x < 0) != (y < 0))
        labels.append(min(range(len(tones)), key=lambda k: abs(count - expected[k])))
    cuts = [a]
    if len(labels) > 1:
        current, j = labels[1], 2
        while j < len(labels):
            if labels[j] != current and j + 1 < len(labels) and labels[j + 1] == labels[j]:
                cuts.append(starts[j])
                current = labels[j]
            elif (labels[j] != current and j + 2 < len(labels) and labels[j + 1] != current
                  and labels[j + 2] == labels[j + 1]):
                cuts.append(starts[j] + block // 2)
                current = labels[j + 1]
                j += 1
            j += 1
    cuts.append(b)
    return list(zip(cuts, cuts[1:]))


def sounds_in(samples):
    """The sounds heard: (start second, length in seconds, peak of full
    scale, frequency) for every stretch of one tone between silences. (The
    recording may lose silent time and hold two sounds close together: a
    change of pitch parts them. A gap inside one sound, a sound not played
    whole, splits it into pieces too short.)"""
    window = RATE // 200  # 5 ms
    stretches, start, last = [], None, None
    for i in range(0, len(samples), window):
        loud = max((abs(s) for s in samples[i:i + window]), default=0) > 300
        if loud:
            if start is None:
                start = i
            last = i + window
        elif start is not None and i - last > RATE // 25:
            stretches.append((start, last))
            start = None
    if start is not None:
        stretches.append((start, last))
    heard = [piece for a, b in stretches for piece in split_by_pitch(samples, a, b)]
    out = []
    for a, b in heard:
        part = samples[a:b]
        crossings = sum(1 for x, y in zip(part, part[1:]) if (x < 0) != (y < 0))
        out.append((a / RATE, (b - a) / RATE, max(abs(s) for s in part) / 32768, crossings / 2 / ((b - a) / RATE)))
    return out


def expect_sound(heard, name, what):
    """The one sound in `heard` that is `name`'s tone, checked whole and at its level."""
    frequency, seconds = SOUNDS[name][0], SOUNDS[name][1]
    # (Clicks of a few milliseconds, such as the demo's own ticks, are no tone.)
    found = [h for h in heard if h[1] > 0.05 and abs(h[3] - frequency) < frequency * 0.05]
    check(len(found) == 1, "%s: expected the %s sound (%d Hz) once, heard %r" % (what, name, frequency, heard))
    start, length, peak, _ = found[0]
    check(abs(length - seconds) < 0.05, "%s: the %s sound lasted %.3f s of %.3f s" % (what, name, length, seconds))
    check(abs(peak - LEVEL) < 0.1, "%s: the %s sound peaked at %.2f, not %.2f" % (what, name, peak, LEVEL))
    return start


def make_browser(args, work):
    project = os.path.join(work, "project")
    shutil.copytree(args.demo, project)
    for name, spec in SOUNDS.items():
        write_tone(os.path.join(project, "Sounds", name + ".wav"), *spec)
    packed = os.path.join(work, "sounding")
    result = subprocess.run([args.kibpack, project, "-o", packed, "--engine", args.engine, "--quiet"],
                            capture_output=True, text=True, timeout=120)
    check(result.returncode == 0, "kibpack failed: " + result.stderr)
    return packed


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    packed = make_browser(args, work)
    server = SoundServer(work)
    try:
        with kibe2e.Display() as display:
            home = kibe2e.Home(os.path.join(work, "home"))
            layout = kibe2e.Layout(packed, home)
            watcher = Watcher(display.name)
            server.record()
            browser = kibe2e.Browser(display, packed, home, args=["--verbose"], env=server.env(display.env()))
            with kibe2e.watched(browser, display, work):
                # When the window appears and when the browser's sound stream
                # does, both watched as fast as they answer.
                appeared = playing = None
                deadline = time.monotonic() + 60
                while (appeared is None or playing is None) and time.monotonic() < deadline:
                    check(browser.running(), "the browser ended early:\n" + browser.output())
                    if appeared is None and any(w[2] >= 300 and w[3] >= 200 for w in watcher.shown_windows()):
                        appeared = time.monotonic()
                    if playing is None and server.streams() > 0:
                        playing = time.monotonic()
                    time.sleep(0.01)
                check(appeared is not None and playing is not None, "no window or no start sound")
                watcher.close()
                browser.find_main_window(size=(960, 640))
                main = browser.main_rect()
                time.sleep(1.5)
                # A button's sound on a click, then another kind of sound.
                display.click(*layout.bounds("Refresh").moved(main.x, main.y).center)
                time.sleep(1.2)
                display.click(*layout.bounds("MenuButton").moved(main.x, main.y).center)
                time.sleep(1.2)
                display.key("Escape")
                kibe2e.exit_by_button(display, browser, layout, (main.x, main.y))
            samples = server.stop_recording()
            heard = sounds_in(samples)
            print("heard (start, length, peak, Hz):", heard)
            # (The demo's exit button has a tick of its own, after the exit sound.)
            starts = [expect_sound(heard, "start", "the start"),
                      expect_sound(heard, "click", "a click on Refresh"),
                      expect_sound(heard, "pop", "a click on the menu button"),
                      expect_sound(heard, "exit", "closing")]
            check(starts == sorted(starts), "the sounds came in another order: %r" % heard)
            # The start sound is heard as the window appears.
            check(abs(playing - appeared) < 0.7,
                  "the start sound began %.2f s after the window appeared" % (playing - appeared))

            # A stalled sound server: silence, and the browser runs and ends on time.
            server.proc.send_signal(signal.SIGSTOP)
            began = time.monotonic()
            stalled = kibe2e.Browser(display, packed, home, args=["--verbose", "--exit-after", "3"],
                                     env=server.env(display.env()))
            try:
                stalled.find_main_window(size=(960, 640))
                code = stalled.wait_exit(25)
            finally:
                stalled.stop()
            check(code == 0, "with a stalled sound server the browser ended with %d:\n%s" % (code, stalled.output()))
            check(time.monotonic() - began < 25, "the browser took too long to end")
            check("audio output" in stalled.output(), "--verbose said nothing about the silent audio output:\n"
                  + stalled.output())
    finally:
        server.close()


if __name__ == "__main__":
    kibe2e.run(scenario)
