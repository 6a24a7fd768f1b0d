#!/usr/bin/perl
# Fails for every string literal of C++ sources that holds characters beyond ASCII without
# a prefix of fixed encoding (u8, u, U): a plain or an L literal's bytes are whatever the
# compiler's execution character set makes of it. Japanese text is written u8"…"_cp932 (core/cp932_literal.h), or u8"…" where
# UTF-8 is meant. Arguments: files and folders (searched for .cpp, .h, .cc, .hpp); with
# --fix first, each such literal is rewritten u8"…"_cp932, which keeps the CP932 bytes the
# program had when the compiler made them.
use strict;
use warnings;
use File::Find;

my $fix = @ARGV && $ARGV[0] eq '--fix' ? shift @ARGV : '';
my @files;
for my $arg (@ARGV) {
    if (-d $arg) {
        find({ wanted => sub { push @files, $File::Find::name if /\.(cpp|cc|h|hpp)$/ && -f }, no_chdir => 1 }, $arg);
    } else {
        push @files, $arg;
    }
}
die "narrow_literals.pl: no source files given\n" unless @files;

my $found = 0;
my @narrow;  # of the file: where each literal to rewrite starts and ends
for my $file (sort @files) {
    @narrow = ();
    open(my $in, '<:raw', $file) or die "narrow_literals.pl: cannot read $file: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    my $line = 1;
    pos($text) = 0;
    while (pos($text) < length $text) {
        my $start = pos($text);
        if ($text =~ /\G\/\/[^\n]*/gc || $text =~ /\G\/\*.*?\*\//gcs) {
            # a comment
        } elsif ($text =~ /\G(u8|u|U|L)?R"([^(\s\\]{0,16})\(/gc) {
            my ($prefix, $delimiter) = ($1 // '', $2);
            $text =~ /\G.*?\)\Q$delimiter\E"/gcs or last;
            report($file, $line, $prefix, $start, pos($text), \$text);
        } elsif ($text =~ /\G(u8|u|U|L)?"(?:[^"\\\n]|\\.)*"/gc) {
            report($file, $line, $1 // '', $start, pos($text), \$text);
        } elsif ($text =~ /\G(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*'/gc) {
            # a character literal
        } elsif ($text =~ /\G[A-Za-z_][A-Za-z0-9_]*/gc) {
            # an identifier, which may not end in a prefix
        } elsif ($text =~ /\G\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*/gc) {
            # a number, with its digit separators
        } else {
            pos($text) = $start + 1;
        }
        $line += (substr($text, $start, pos($text) - $start) =~ tr/\n//);
    }
    next unless $fix && @narrow;
    for my $literal (reverse @narrow) {
        my ($start, $end, $string) = @$literal;
        if ($string) {
            substr($text, $end, 1) = '_cp932)';
            substr($text, $start, 0) = 'std::string(u8';
        } else {
            substr($text, $end, 0) = '_cp932';
            substr($text, $start, 0) = 'u8';
        }
    }
    include_literals($text) unless $text =~ m{#include "core/cp932_literal.h"};
    open(my $out, '>:raw', $file) or die "narrow_literals.pl: cannot write $file: $!\n";
    print $out $text;
    close $out or die "narrow_literals.pl: cannot write $file: $!\n";
    print "$file: " . scalar(@narrow) . " literal(s) rewritten\n";
}

# The include goes among the project's, in order; a .cpp file's own header stays first.
sub include_literals {
    my $include = qq{#include "core/cp932_literal.h"\n};
    my @lines = $_[0] =~ /^(#include "[^"]+"\n)/mg;
    shift @lines if @lines && $_[0] =~ /\A(?:\/\/[^\n]*\n)*\Q$lines[0]\E\n/;
    my ($after) = grep { $_ gt $include } @lines;
    if (defined $after) {
        $_[0] =~ s/^\Q$after\E/$include$after/m;
    } elsif (@lines) {
        $_[0] =~ s/^\Q$lines[-1]\E/$lines[-1]$include/m;
    } elsif (my @system = $_[0] =~ /^(#include <[^>]+>\n)/mg) {
        $_[0] =~ s/^\Q$system[-1]\E/$system[-1]\n$include/m;
    } else {
        $_[0] =~ s/^(#pragma once\n\n?)/$1$include\n/m or $_[0] = $include . $_[0];
    }
}

sub report {
    my ($file, $line, $prefix, $start, $end, $text) = @_;
    my $literal = substr($$text, $start, $end - $start);
    return if $prefix =~ /^(u8|u|U)$/ || $literal !~ /[\x80-\xFF]/;
    # A std::string literal ("…"s) becomes std::string(u8"…"_cp932).
    my $string = substr($$text, $end, 2) =~ /^s(?![A-Za-z0-9_])/;
    if ($fix && $prefix eq '' && ($string || substr($$text, $end, 1) !~ /[A-Za-z0-9_]/)) {
        push @narrow, [$start, $end, $string];
        return;
    }
    $found++;
    print "$file:$line: a literal beyond ASCII without u8 (write u8\"…\"_cp932): $literal\n";
}

if ($found) {
    print "$found literal(s) whose bytes depend on the compiler\n";
    exit 1;
}
print scalar(@files) . " files: every literal beyond ASCII is of a fixed encoding\n" unless $fix;
