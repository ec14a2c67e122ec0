-- Change capture for realtime subscribers. Tables join through the publication, as on the
-- hosted platform; the local server attaches a trigger to each of them that stores the change
-- and wakes the server with NOTIFY (the payload is only the change id, so rows of any size fit).
create schema if not exists realtime;

do $$
begin
  if not exists (select from pg_publication where pubname = 'supabase_realtime') then
    create publication supabase_realtime;
  end if;
end
$$;

create table realtime.changes (
  id bigserial primary key,
  schema_name text not null,
  table_name text not null,
  type text not null,
  record jsonb,
  old_record jsonb,
  -- What subscribers get as old_record: the whole row only under replica identity full,
  -- otherwise the primary key, as the hosted service sends it.
  old_key jsonb,
  columns jsonb not null,
  commit_timestamp timestamptz not null default now()
);

create or replace function realtime.capture_change() returns trigger
language plpgsql security definer set search_path = pg_catalog as $$
declare
  change_id bigint;
begin
  insert into realtime.changes (schema_name, table_name, type, record, old_record, old_key,
                                columns)
  values (
    tg_table_schema, tg_table_name, tg_op,
    case when tg_op in ('INSERT', 'UPDATE') then to_jsonb(new) end,
    case when tg_op in ('UPDATE', 'DELETE') then to_jsonb(old) end,
    case when tg_op in ('UPDATE', 'DELETE') then
      case when (select relreplident from pg_class where oid = tg_relid) = 'f' then to_jsonb(old)
      else (select coalesce(jsonb_object_agg(a.attname, to_jsonb(old) -> a.attname), '{}')
              from pg_index i
              join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
             where i.indrelid = tg_relid and i.indisprimary)
      end
    end,
    (select jsonb_agg(jsonb_build_object('name', a.attname, 'type', t.typname) order by a.attnum)
       from pg_attribute a join pg_type t on t.oid = a.atttypid
      where a.attrelid = tg_relid and a.attnum > 0 and not a.attisdropped))
  returning id into change_id;
  perform pg_notify('korvina_realtime', change_id::text);
  return null;
end
$$;

-- Attaches the capture trigger to every table of the publication (and to the tables the
-- program subscribes to when the migrations did not publish them).
create or replace function realtime.attach_triggers() returns void
language plpgsql as $$
declare
  rel regclass;
begin
  for rel in
    select format('%I.%I', schemaname, tablename)::regclass
      from pg_publication_tables where pubname = 'supabase_realtime'
    union
    select c.oid::regclass from pg_class c join pg_namespace n on n.oid = c.relnamespace
     where n.nspname = 'public' and c.relkind in ('r', 'p')
       and c.relname in ('order_items', 'applicators', 'coating_runs')
  loop
    if not exists (select from pg_trigger where tgrelid = rel and tgname = 'korvina_realtime') then
      execute format('create trigger korvina_realtime after insert or update or delete on %s '
                     'for each row execute function realtime.capture_change()', rel);
    end if;
  end loop;
end
$$;
