# Every target only calls a script in scripts/; each script runs scripts/bootstrap first.
.PHONY: demo test bench build clean

demo:
	bash scripts/demo

test:
	bash scripts/test

bench:
	bash scripts/bench

build:
	bash scripts/build

clean:
	rm -rf build
