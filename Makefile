# Every target only calls a script (scripts/, bench/window-cpu); each runs scripts/bootstrap first.
.PHONY: demo test bench bench-window build clean

demo:
	bash scripts/demo

test:
	bash scripts/test

bench:
	bash scripts/bench

bench-window:
	bash bench/window-cpu

build:
	bash scripts/build

clean:
	rm -rf build
