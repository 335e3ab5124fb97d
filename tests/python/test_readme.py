"""The Python examples of the README and the Python guide (their pycon
blocks) run as doctests."""
import doctest
import re
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parent.parent.parent


@pytest.mark.parametrize("doc", ["README.md", "docs/python.md"])
def test_the_examples_print_what_they_show(doc):
    path = ROOT / doc
    blocks = re.findall(r"```pycon\n(.*?)```", path.read_text(), re.S)
    assert blocks, f"no pycon block in {doc}"
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for number, block in enumerate(blocks):
        runner.run(parser.get_doctest(block, {}, f"{doc} block {number}", str(path), 0))
    assert runner.summarize(verbose=False).failed == 0
