#!/usr/bin/env bash
# quillmarsh-cli among other users: in a sticky folder anyone may write to (as /tmp), a link
# another user planted is not followed, and the new file another user left there is not
# taken over; in a folder a group shares, a list written by another member keeps its owner,
# group, mode, ACL and extended attributes (written in place, its copy put back when the
# list fails or is stopped), and a list gains no ACL that its folder gives new files. The
# users are real: made with setpriv from root, as CI runs; elsewhere the test is skipped.
cli=$(realpath -- "$1") failing_calls=$(realpath -- "$2")
source "$(dirname "$0")/fault_lib.sh"
if ((EUID != 0)) || ! command -v setpriv >/dev/null; then
    echo "note: other users are made with setpriv as root; run as $(id -un), this test is skipped"
    exit 77
fi
chmod 755 "$work"
group=64100 player=64101 member=64102 named=64103 other=64104
as() {  # as UID COMMAND...: the command as that user, in the group folder's group when a member
    local uid=$1
    shift
    setpriv --reuid="$uid" --regid="$uid" --groups="$group" -- "$@"
}
preloaded=(LD_PRELOAD="$failing_calls" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0")

# run UID FOLDER ARGS...: the command line as that user there; sets rc, out, err.
run() {
    local uid=$1 folder=$2
    shift 2
    (cd "$folder" && exec env "${extra_env[@]}" setpriv --reuid="$uid" --regid="$uid" --groups="$group" -- "$cli" "$@") \
        >"$work/out" 2>"$work/err"
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}
extra_env=()
said() { [[ $rc -eq 1 && -z $out && $err == "quillmarsh-cli: cannot write $1" ]] || { echo "  exit $rc, said: $err"; return 1; }; }
written() { [[ $rc -eq 0 && $out == "$1" && -z $err ]] || { echo "  exit $rc, said: $out $err"; return 1; }; }
"$cli" fixed --last=9990 --output="$work/whole-list" >/dev/null
same_list() { cmp -s "$1" "$work/whole-list"; }

# ---- Links in a sticky folder anyone may write to ----
shared=$work/shared home=$work/home
mkdir "$shared" "$home" && chmod 1777 "$shared" && chown "$player:$player" "$home"
unfollowed="koteilist.txt is a link another user made in a shared folder, not followed"
# Whose link, to what, and whether the list goes behind it.
for row in "$other notes refused" "$other none refused" "$player notes followed" "$player none followed" \
    "0 notes followed"; do
    read -r owner target outcome <<<"$row"
    case_name="a link of user $owner to $target.txt"
    find "$shared" "$home" -mindepth 1 -delete
    as "$player" cp "$work/older" "$home/notes.txt"
    setpriv --reuid="$owner" --regid="$owner" --clear-groups -- ln -s "$home/$target.txt" "$shared/koteilist.txt"
    run "$player" "$shared" fixed --last=9990
    if [[ $outcome == refused ]]; then
        check "$case_name: refused, naming the link" said "koteilist.txt: $unfollowed"
        check "$case_name: the player's file is as it was" as_before "$home/notes.txt"
        check "$case_name: nothing is made behind the link" holds_only "$home" notes.txt
    else
        check "$case_name: written" written koteilist.txt
        check "$case_name: the list is behind the link" same_list "$home/$target.txt"
    fi
    check "$case_name: the link stays" test -L "$shared/koteilist.txt"
    check "$case_name: nothing else in the shared folder" holds_only "$shared" koteilist.txt
done
# The same in Japanese.
rm "$shared/koteilist.txt"
setpriv --reuid="$other" --regid="$other" --clear-groups -- ln -s "$home/notes.txt" "$shared/koteilist.txt"
extra_env=(LC_ALL=ja_JP.UTF-8)
run "$player" "$shared" fixed
extra_env=()
check "in Japanese, the link is named" test "$err" = \
    "quillmarsh-cli: koteilist.txt を書き込めませんでした（koteilist.txt は、共有フォルダにほかのユーザーが作ったリンクなので、リンク先には書き込みません）。"

# Another user's file under the new file's name, which anyone may write: left alone, named.
find "$shared" -mindepth 1 -delete
as "$player" cp "$work/older" "$shared/koteilist.txt"
setpriv --reuid="$other" --regid="$other" --clear-groups -- bash -c \
    "printf 'theirs\r\n' >'$shared/.koteilist.txt.new' && chmod 666 '$shared/.koteilist.txt.new'"
run "$player" "$shared" fixed --last=9990
check "another user's new file: refused, naming it" said \
    "koteilist.txt: .koteilist.txt.new is in the way (another user's, or not a plain file), left as it is; the previous list is unchanged"
check "another user's new file: the list is as it was" as_before "$shared/koteilist.txt"
extra_env=(LC_ALL=ja_JP.UTF-8)
run "$player" "$shared" fixed
extra_env=()
check "in Japanese, another user's new file is named" test "$err" = \
    "quillmarsh-cli: koteilist.txt を書き込めませんでした（作業用のファイル名 .koteilist.txt.new が、ほかのユーザーのファイルか、ふつうのファイルではないものに使われているので、手を付けずに残しました）。前の koteilist.txt は、そのまま残っています。"
check "another user's new file: it stays theirs, as it was" \
    test "$(stat -c %u "$shared/.koteilist.txt.new"):$(cat "$shared/.koteilist.txt.new")" = "$other:theirs"$'\r'

# Another user's list there, which anyone may write: not written into, as the system would not.
find "$shared" -mindepth 1 -delete
setpriv --reuid="$other" --regid="$other" --clear-groups -- bash -c \
    "cp '$work/older' '$shared/koteilist.txt' && chmod 666 '$shared/koteilist.txt'"
run "$player" "$shared" fixed --last=9990
check "another user's list in the shared folder: refused" said "koteilist.txt: $(reason EACCES); the previous list is unchanged"
check "another user's list in the shared folder: as it was" as_before "$shared/koteilist.txt"
check "another user's list in the shared folder: nothing else" holds_only "$shared" koteilist.txt

# ---- A folder a group shares ----
team=$work/team
mkdir "$team" && chgrp "$group" "$team" && chmod 775 "$team"
# What a list had that it keeps: its owner and group, mode, ACL and extended attributes.
looks() { (cd "$team" && stat -c '%u:%g %a' koteilist.txt && getfacl -cp koteilist.txt && getfattr -d koteilist.txt); }
acl_ok=yes
touch "$work/acl-probe" && setfacl -m u:$named:rw "$work/acl-probe" && setfattr -n user.probe -v 1 "$work/acl-probe" || acl_ok=no
[[ $acl_ok == yes ]] || echo "note: this file system takes no ACL or extended attribute; those rows are left out"
for writer in "$member" 0; do
    for kept in plain acl attribute folder-acl; do
        [[ $kept == plain || $acl_ok == yes ]] || continue
        case_name="user $writer writes a list of the player's with its $kept"
        setfacl -b "$team" 2>/dev/null
        find "$team" -mindepth 1 -delete
        as "$player" cp "$work/older" "$team/koteilist.txt"
        chgrp "$group" "$team/koteilist.txt" && chmod 664 "$team/koteilist.txt"
        case $kept in
            acl) setfacl -m u:$named:rw "$team/koteilist.txt" ;;
            attribute) setfattr -n user.note -v "the player's" "$team/koteilist.txt" ;;
            folder-acl) setfacl -d -m u:$named:rwx "$team" ;;  # new files get it; the list has none
        esac
        before=$(looks)
        run "$writer" "$team" fixed --last=9990
        check "$case_name: written" written koteilist.txt
        check "$case_name: the list is new" same_list "$team/koteilist.txt"
        after=$(looks)
        check "$case_name: owner, group, mode, ACL and attributes as they were" test "$after" = "$before"
        check "$case_name: nothing else is left" holds_only "$team" koteilist.txt
        run "$player" "$team" fixed --last=9990
        check "$case_name: the player writes it again" written koteilist.txt
    done
done
setfacl -b "$team" 2>/dev/null

# Written in place by another member, a list that fails part-way or is stopped is put back.
find "$team" -mindepth 1 -delete
as "$player" cp "$work/older" "$team/domelist.txt"
chgrp "$group" "$team/domelist.txt" && chmod 664 "$team/domelist.txt"
(cd "$team" && ulimit -f 16 && exec setpriv --reuid="$member" --regid="$member" --groups="$group" -- "$cli" dome --last=9990) \
    >"$work/out" 2>"$work/err"
rc=$? out=$(cat "$work/out") err=$(cat "$work/err")
check "in place, cut off by a file size limit: said" said "domelist.txt: $(reason EFBIG); the previous list is unchanged"
check "in place, cut off: the list is as it was" as_before "$team/domelist.txt"
check "in place, cut off: still the player's" test "$(stat -c %u "$team/domelist.txt")" = "$player"
check "in place, cut off: nothing else is left" holds_only "$team" domelist.txt

# A slow disk, and SIGTERM once the new list's first bytes are in the list.
# The library is preloaded into the command line alone (a sanitizer's build of it would
# not load into setpriv).
(cd "$team" && exec "${own_group[@]}" setpriv --reuid="$member" --regid="$member" --groups="$group" -- \
    env "${preloaded[@]}" QUILLMARSH_SLOW_DISK=domelist.txt "$cli" dome --last=9990) >"$work/out" 2>"$work/err" &
writer=$!
older_start=$(head -c 10 "$work/older")
perl -MTime::HiRes=sleep -e 'my ($file, $old, $pid) = @ARGV; for (1 .. 30000) {
        open(my $f, "<", $file) or next; read($f, my $start, 10); close $f;
        exit 0 if length($start) == 10 && $start ne $old; kill(0, $pid) or exit 1; sleep 0.002 } exit 1' \
    "$team/domelist.txt" "$older_start" "$writer"
started=$?
kill -s TERM "$writer"
wait "$writer"
rc=$?
check "in place, stopped: the new list had begun" test "$started" -eq 0
check "in place, stopped: ended by SIGTERM ($rc)" test "$rc" -eq 143
check "in place, stopped: said" test "$(cat "$work/err")" = "domelist.txt: stopped; the previous list is unchanged"
check "in place, stopped: the list is as it was" as_before "$team/domelist.txt"
check "in place, stopped: nothing else is left" holds_only "$team" domelist.txt

finish
