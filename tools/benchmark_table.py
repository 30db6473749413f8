#!/usr/bin/env python3
"""Prints the performance table from one run of the benchmarks.

Reads the JSON of bench/passes_bench (Google Benchmark, with median aggregates) and of
bench/terminal_figures, and prints Markdown: the machine, the figures against their goals,
and how the cost grows with the size of the dictionary.
"""
import argparse
import json
import os
import platform

# Room the goal for bytes per match line leaves besides 1.5 times its characters: about
# three cursor addressings of a 25x80 screen.
BYTES_CONSTANT = 24
ENTRIES = 70646


def medians(passes):
    """Median real time (ms) and bytes per second of every benchmark, by name."""
    out = {}
    for b in passes["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        out[b["run_name"]] = {"ms": b["real_time"] * scale, "bps": b.get("bytes_per_second", 0),
                              "ips": b.get("items_per_second", 0)}
    return out


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def verdict(ok):
    return "met" if ok else "**missed**"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("passes")
    parser.add_argument("terminal")
    parser.add_argument("--load", default="", help="load averages before and after the run")
    parser.add_argument("--command-line", help="JSON of bench/command_line_figures")
    args = parser.parse_args()
    with open(args.passes) as f:
        passes = json.load(f)
    with open(args.terminal) as f:
        term = json.load(f)
    m = medians(passes)
    ctx = passes["context"]

    floor = m["floor_128/x1"]["ms"]
    big = m["read_64k/x1"]["ms"]
    search = m["search_pass"]["ms"]
    lookup = m["lookup_pass"]["ms"]
    lookup_word = m["lookup_search_word"]["ms"]
    floor_lookup_word = m["floor_128_lookup_search_word"]["ms"]
    floor_both = floor + floor_lookup_word
    blocks = m["memory_blocks"]["ms"]
    ns_search = (m["memory_search_pass"]["ms"] - blocks) * 1e6 / ENTRIES
    ns_lookup = (m["memory_lookup_pass"]["ms"] - blocks) * 1e6 / ENTRIES
    ns_read = (m["memory_read_items"]["ms"] - blocks) * 1e6 / ENTRIES
    frame_all = 1e6 / m["frames_every_row"]["ips"]
    frame_changed = 1e6 / m["frames_changed_rows"]["ips"]
    wakeups = term["idle_wakeups_per_s"]["median"]
    pty = term["search_ms"]["median"]
    pty_cpu = term["search_cpu_ms"]["median"]
    paired = term["search_over_floor"]["median"]
    paired_floor = term["search_floor_ms"]["median"]
    lines = term["match_lines"]
    bytes_per_line = term["search_bytes"]["median"] / lines
    visible_per_line = term["visible_chars"] / lines
    constant = bytes_per_line - 1.5 * visible_per_line
    echo = term["echo_ms"]["median"]
    echo_p90 = sorted(term["echo_ms"]["samples"])[int(0.9 * (len(term["echo_ms"]["samples"]) - 1))]
    cpu = term["pause_cpu_fraction"]["median"] * 100
    rss = term["peak_rss_kb"]["median"] / 1024
    start = term["start_ms"]["median"]

    dictionary = ctx.get("dictionary", "?")
    size = int(ctx.get("dictionary_bytes", term["dictionary_bytes"]))
    print(f"Machine: {os.cpu_count()} cores ({cpu_model()}), {platform.system()} "
          f"{platform.release()}; load average (1, 5, 15 min) {args.load or ctx.get('load_avg')}.")
    print(f"Dictionary: {dictionary} dico.txt, {size} bytes, 70646 entries; search word "
          f"\"{ctx.get('search_word')}\" ({lines} match lines, {term['pauses']} pauses); "
          f"lookup word \"{ctx.get('lookup_word')}\" (the last entry).")
    print(f"Medians: in-process figures over {passes['benchmarks'][0].get('repetitions', '?')} "
          f"interleaved repetitions; terminal figures over {len(term['search_ms']['samples'])} "
          f"searches, {len(term['echo_ms']['samples'])} keys, "
          f"{len(term['pause_cpu_fraction']['samples'])} pauses, "
          f"{len(term['start_ms']['samples'])} starts.")
    print()
    print("| figure | measured | against | ratio | goal | |")
    print("|---|---|---|---|---|---|")
    print(f"| search pass (read, parse, compare, report into the screen model) | {search:.2f} ms "
          f"| 128-byte read() floor {floor:.2f} ms | {search / floor:.2f} x | at most 1.3 x "
          f"| {verdict(search / floor <= 1.3)} |")
    print(f"| the same pass | {search:.2f} ms | 64 KiB read() {big:.3f} ms | {search / big:.0f} x "
          f"| reported | |")
    print(f"| lookup pass, last entry | {lookup:.2f} ms | 128-byte read() floor {floor:.2f} ms "
          f"| {lookup / floor:.2f} x | at most 1.3 x | {verdict(lookup / floor <= 1.3)} |")
    print(f"| whole search in a pseudo-terminal, Enter to finished message | {pty:.1f} ms "
          f"(program's processor time {pty_cpu:.1f} ms), {pty / lines * 1000:.0f} us per match "
          f"line | search pass {search:.2f} ms (and the lookup before it, {lookup_word:.2f} ms) "
          f"| {pty / search:.2f} x ({pty / (search + lookup_word):.2f} x both passes) "
          f"| reported | |")
    print(f"| the same whole search | {pty:.1f} ms | 128-byte read() floor of its two passes, "
          f"read by the harness just before and after each search on the processor the program runs "
          f"on (their mean): {paired_floor:.2f} ms (in-process above: {floor_both:.2f} ms, search {floor:.2f} "
          f"+ lookup {floor_lookup_word:.2f}) "
          f"| {paired:.2f} x (median of the searches' own ratios; {pty / floor_both:.2f} x against "
          f"the in-process floor) | at most 1.5 x | {verdict(paired <= 1.5)} |")
    print(f"| program's own work per entry, blocks from memory: search pass; lookup pass "
          f"| {ns_search:.1f} ns; {ns_lookup:.1f} ns (reading the items alone {ns_read:.1f} ns) "
          f"| {ENTRIES} entries, the blocks' own copying ({blocks:.3f} ms) taken off | "
          f"| at most 10 ns "
          f"| {verdict(max(ns_search, ns_lookup) <= 10)} |")
    print(f"| time per frame over the {ctx.get('search_frames', '?')} frames of the search "
          f"(diff and bytes, no write) | {frame_changed:.2f} us, only the rows the screen named "
          f"changed | {frame_all:.2f} us, every row diffed | {frame_changed / frame_all:.2f} x "
          f"| reported | |")
    print(f"| wake-ups while waiting for a key, most of word prompt, save question, pause, "
          f"finished message, choice prompt | {wakeups:.1f} per s | context switches over 2 s "
          f"each | | 0 | {verdict(wakeups == 0)} |")
    print(f"| bytes to the terminal per match line | {bytes_per_line:.1f} B "
          f"| {visible_per_line:.1f} visible characters | {bytes_per_line / visible_per_line:.2f} x"
          f" (1.5 x + {constant:.1f} B) | 1.5 x + {BYTES_CONSTANT} B "
          f"| {verdict(constant <= BYTES_CONSTANT)} |")
    print(f"| key echo latency (key written to echo seen) | median {echo * 1000:.0f} us, "
          f"90th percentile {echo_p90 * 1000:.0f} us | | | median under 1 ms | {verdict(echo < 1)} |")
    print(f"| processor time while a pause waits 2 s | {cpu:.2f} % of one core | wall time "
          f"| | under 1 % | {verdict(cpu < 1)} |")
    print(f"| peak resident memory over a whole search | {rss:.1f} MiB | | | under 10 MB "
          f"| {verdict(rss * 1.048576 < 10)} |")
    print(f"| start to title screen | {start:.1f} ms | | | under 20 ms | {verdict(start < 20)} |")
    print()
    print("Cost against work (the passes read 70646 entries, so the larger files are read "
          "whole by the same steps), in MB/s (10^6 bytes):")
    print()
    print("| dictionary | 128-byte read() | 64 KiB read() | item reader | per-entry step "
          "(read, parse, compare, report) | step / floor |")
    print("|---|---|---|---|---|---|")
    first = None
    for scale in (1, 4, 16):
        x = f"/x{scale}"
        row = [m[n + x]["bps"] / 1e6 for n in ("floor_128", "read_64k", "read_items", "search_step")]
        first = first or row
        print(f"| {scale} x ({size * scale / 1e6:.1f} MB) | {row[0]:.0f} | {row[1]:.0f} "
              f"| {row[2]:.0f} | {row[3]:.0f} | {m['search_step' + x]['ms'] / m['floor_128' + x]['ms']:.2f} x |")
        last = row
    print(f"| 16 x / 1 x | {last[0] / first[0]:.2f} | {last[1] / first[1]:.2f} "
          f"| {last[2] / first[2]:.2f} | {last[3] / first[3]:.2f} | |")

    if args.command_line:
        with open(args.command_line) as f:
            command_line_table(json.load(f))


def command_line_table(cl):
    """The command-line mode's figures: the index against a scan per word, and the runs."""
    words = cl["words"]
    index = cl["index_all_ms"]["median"]
    per_word = cl["scan_per_word_ms"]["median"]
    scan = per_word * words
    single = cl["single_run_ms"]["median"]
    whole = cl["whole_run_ms"]["median"]
    print()
    print(f"Command-line mode ({cl['dictionary']} dictionary, {words} written forms; medians over "
          f"{len(cl['index_all_ms']['samples'])} repetitions, {len(cl['single_run_ms']['samples'])} "
          f"single-word runs; the scan timed on {cl['scan_sample']} words spread over the file):")
    print()
    print("| figure | measured | against | ratio | goal | |")
    print("|---|---|---|---|---|---|")
    print(f"| neighbour count of every written form, index built once (in-process) | {index:.1f} ms "
          f"| a scan of the dictionary per word: {per_word:.3f} ms x {words} = {scan / 1000:.1f} s "
          f"| {scan / index:.0f} x faster | at least 100 x | {verdict(scan / index >= 100)} |")
    print(f"| `voxibar --rule=neighbour --count -` fed every written form, start to exit "
          f"| {whole:.1f} ms | the scan per word, {scan / 1000:.1f} s | {scan / whole:.0f} x faster "
          f"| at least 100 x | {verdict(scan / whole >= 100)} |")
    print(f"| the same run | {whole:.1f} ms | `voxibar bon`, start to exit, {single:.2f} ms | {whole / single:.1f} x "
          f"| at most 50 x | {verdict(whole / single <= 50)} |")
    print(f"| `voxibar bon`, start to exit | {single:.2f} ms | | | a few ms | |")
    if "lexicon" in cl:
        lexicon_table(cl["lexicon"])
    if "unknown_run_ms" not in cl:
        return
    unknown = cl["unknown_words"]
    build = cl["spelling_index_build_ms"]["median"]
    per_word = cl["spelling_index_word_us"]["median"]
    scan_word = cl["spelling_scan_word_ms"]["median"]
    known_run = cl["known_run_ms"]["median"]
    unknown_run = cl["unknown_run_ms"]["median"]
    ratio = cl["unknown_ratio"]["median"]
    print(f"| suggestions for a word not found, spelling index built once ({build:.1f} ms; in-process) "
          f"| {per_word:.1f} us a word | a look at every entry: {scan_word:.2f} ms a word "
          f"| {scan_word * 1000 / per_word:.0f} x faster | reported | |")
    print(f"| `voxibar --count -` fed {unknown} random words not in the dictionary, start to exit "
          f"| {unknown_run:.1f} ms | the same fed {unknown} written forms, {known_run:.1f} ms "
          f"| {ratio:.2f} x (median of the pairs' ratios) | at most 3 x | {verdict(ratio <= 3)} |")



def lexicon_table(lx):
    """The full lexicon against dico.txt: one word, the whole lexicon's counts, memory."""
    entries, dico_entries = lx["entries"], lx["dico_entries"]
    size_ratio = lx["bytes"] / lx["dico_bytes"]
    single, dico_single = lx["single_run_ms"]["median"], lx["dico_single_run_ms"]["median"]
    single_ratio = lx["single_ratio"]["median"]
    whole, dico_whole = lx["whole_run_ms"]["median"], lx["dico_whole_run_ms"]["median"]
    whole_ratio = lx["whole_ratio"]["median"]

    def per_entry(kb, n):
        return kb * 1024 / n

    peak = per_entry(lx["whole_peak_kb"]["median"], entries)
    print()
    print(f"Full lexicon (lexicon.tsv, {entries} entries, {lx['bytes'] / 2**20:.1f} MiB) against "
          f"dico.txt ({dico_entries} entries, {lx['dico_bytes'] / 2**20:.2f} MiB), sizes "
          f"{size_ratio:.2f} x apart; medians, ratios the median of the pairs' ratios:")
    print()
    print("| figure | lexicon.tsv | dico.txt | ratio | goal | |")
    print("|---|---|---|---|---|---|")
    print(f"| `voxibar -d FILE bon`, start to exit | {single:.1f} ms | {dico_single:.2f} ms "
          f"| {single_ratio:.1f} x | at most 1.25 x {size_ratio:.2f} = {1.25 * size_ratio:.1f} x "
          f"| {verdict(single_ratio <= 1.25 * size_ratio)} |")
    print(f"| `voxibar -d FILE --rule=neighbour --count -` fed every written form | {whole:.0f} ms "
          f"| {dico_whole:.0f} ms | {whole_ratio:.1f} x the lexicon's one word "
          f"| at most 20 x | {verdict(whole_ratio <= 20)} |")
    for name, key in (("one word", "single_peak_kb"), ("every written form", "whole_peak_kb")):
        kb, dico_kb = lx[key]["median"], lx["dico_" + key]["median"]
        print(f"| peak memory, {name} | {kb / 1024:.1f} MiB, {per_entry(kb, entries):.0f} bytes an entry "
              f"| {dico_kb / 1024:.1f} MiB, {per_entry(dico_kb, dico_entries):.0f} bytes an entry "
              f"| {kb / dico_kb:.1f} x | at most 300 bytes an entry "
              f"| {verdict(per_entry(kb, entries) <= 300)} |")


if __name__ == "__main__":
    main()
