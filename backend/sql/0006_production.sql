-- The production centre's shared store: records with revisions, the team's access to it and
-- the latest readings of the production lines.

create table public.business_production_records (
  id text collate "C" primary key check (length(id) between 1 and 200),
  company_id uuid not null references public.companies (id) on delete cascade,
  kind text not null check (kind in ('resource', 'batch', 'quality', 'downtime', 'shift',
                                     'recipe', 'maintenance', 'cost')),
  data jsonb not null default '{}' check (jsonb_typeof(data) = 'object'),
  revision integer not null default 1,
  generation integer not null default 0,
  updated_by uuid,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create index business_production_records_company_idx
  on public.business_production_records (company_id, id);

-- A member without a row has no access; a row means read, can_edit also edit. The owner
-- always has both.
create table public.business_production_access (
  company_id uuid not null,
  user_id uuid not null,
  can_edit boolean not null default false,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  primary key (company_id, user_id),
  foreign key (company_id, user_id) references public.company_members (company_id, user_id)
    on delete cascade
);

create trigger business_production_access_touch before update on public.business_production_access
  for each row execute function private.touch_updated_at();

-- Answers of save requests, so that a repeated request gets the first answer.
create table private.business_production_requests (
  company_id uuid not null references public.companies (id) on delete cascade,
  request_id uuid not null,
  user_id uuid,
  result jsonb not null,
  created_at timestamptz not null default now(),
  primary key (company_id, request_id)
);

create table public.business_line_readings (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  line_id text not null,
  event_id text not null,
  observed_at timestamptz not null,
  source text not null default 'import' check (source in ('gateway', 'import')),
  status text not null default 'unknown'
    check (status in ('running', 'stopped', 'fault', 'changeover', 'unknown')),
  readings jsonb not null default '{}' check (jsonb_typeof(readings) = 'object'),
  created_by uuid default auth.uid(),
  created_at timestamptz not null default now(),
  constraint business_line_readings_event_key unique (company_id, line_id, event_id)
);

create index business_line_readings_latest_idx
  on public.business_line_readings (company_id, line_id, observed_at desc);

create or replace function private.production_can_read(p_company uuid)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select private.is_owner(p_company) or exists (
    select 1 from public.business_production_access a
    where a.company_id = p_company and a.user_id = auth.uid());
$$;

create or replace function private.production_can_edit(p_company uuid)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select private.is_owner(p_company) or exists (
    select 1 from public.business_production_access a
    where a.company_id = p_company and a.user_id = auth.uid() and a.can_edit);
$$;

revoke all on function private.production_can_read(uuid), private.production_can_edit(uuid) from public;
grant execute on function private.production_can_read(uuid), private.production_can_edit(uuid)
  to authenticated, service_role;

alter table public.business_production_records enable row level security;
alter table public.business_production_access enable row level security;
alter table public.business_line_readings enable row level security;
revoke all on public.business_production_records, public.business_production_access,
  public.business_line_readings from anon, authenticated;
grant select on public.business_production_records, public.business_production_access,
  public.business_line_readings to authenticated;
grant all on public.business_production_records, public.business_production_access,
  public.business_line_readings to service_role;

-- Cost records only for members who may see prices.
create policy business_production_records_select on public.business_production_records
  for select to authenticated
  using (private.production_can_read(company_id)
         and (kind <> 'cost' or private.has_permission(company_id, 'can_view_prices')));
create policy business_production_access_select on public.business_production_access
  for select to authenticated
  using (user_id = auth.uid() or private.is_owner(company_id));
create policy business_line_readings_select on public.business_line_readings
  for select to authenticated
  using (private.production_can_read(company_id));

-- business_production_access(target_company): the caller's rights, {read, edit}.
create or replace function public.business_production_access(target_company uuid)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.require_permission(target_company);
  return jsonb_build_object('read', private.production_can_read(target_company),
                            'edit', private.production_can_edit(target_company));
end;
$$;

create or replace function private.require_production_edit(p_company uuid)
returns void
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.require_permission(p_company);
  if not private.production_can_edit(p_company) then
    raise exception 'Brak dostępu do edycji Centrum produkcji.'
      using errcode = '42501', detail = 'production_edit_denied';
  end if;
end;
$$;

revoke all on function private.require_production_edit(uuid) from public;

-- Refuses a change of a record kind the caller may not write.
create or replace function private.require_production_kind(p_company uuid, p_kind text)
returns void
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  if p_kind is null or p_kind not in ('resource', 'batch', 'quality', 'downtime', 'shift',
                                      'recipe', 'maintenance', 'cost') then
    raise exception 'Nieznany rodzaj zapisu.' using errcode = '22023', detail = 'unknown_kind';
  end if;
  if p_kind in ('resource', 'recipe', 'maintenance') and not private.is_owner(p_company) then
    raise exception 'Konfigurację zmienia właściciel.' using errcode = '42501', detail = 'owner_only';
  end if;
  if p_kind in ('batch', 'quality', 'cost')
     and not private.has_permission(p_company, 'can_edit_orders') then
    raise exception 'Do zmiany partii, jakości lub kosztu potrzebne jest także uprawnienie do edycji zleceń.'
      using errcode = '42501', detail = 'missing_permission:can_edit_orders';
  end if;
  if p_kind = 'cost' and not private.has_permission(p_company, 'can_view_prices') then
    raise exception 'Brak dostępu do kosztów.'
      using errcode = '42501', detail = 'missing_permission:can_view_prices';
  end if;
end;
$$;

revoke all on function private.require_production_kind(uuid, text) from public;

create or replace function private.json_int(p_value jsonb, p_name text)
returns integer
language plpgsql
immutable
as $$
begin
  if p_value is null or p_value = 'null'::jsonb then
    return null;
  end if;
  if jsonb_typeof(p_value) <> 'number' then
    raise exception 'Pole % musi być liczbą.', p_name using errcode = '22023', detail = 'invalid_' || p_name;
  end if;
  return trunc((p_value #>> '{}')::numeric)::integer;
end;
$$;

-- save_business_production(target_company, request_id, changes): stores changed records with
-- optimistic revisions. Every change must name the revision it was based on
-- (expected_revision, 0 for a new record); any mismatch refuses the whole request with
-- production_conflict. The answer lists every sent id with its new revision; a repeated
-- request_id gets the first answer again.
create or replace function public.save_business_production(target_company uuid, request_id uuid,
                                                           changes jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_request uuid := request_id;
  v_stored private.business_production_requests;
  v_change jsonb;
  v_id text;
  v_kind text;
  v_expected integer;
  v_generation integer;
  v_existing public.business_production_records;
  v_revision integer;
  v_result jsonb := '[]';
begin
  perform private.require_production_edit(target_company);
  if v_request is null then
    raise exception 'Brak identyfikatora żądania.' using errcode = '22023', detail = 'missing_request_id';
  end if;

  -- One save per company at a time, so revisions and repeated requests are decided in order.
  perform pg_advisory_xact_lock(hashtext('business_production:' || target_company::text));
  select * into v_stored from private.business_production_requests r
  where r.company_id = target_company and r.request_id = v_request;
  if found then
    if v_stored.user_id is distinct from auth.uid() then
      raise exception 'Ten identyfikator żądania został już użyty.'
        using errcode = '23505', detail = 'request_id_reused';
    end if;
    return v_stored.result;
  end if;

  if jsonb_typeof(changes) is distinct from 'array' or jsonb_array_length(changes) > 500 then
    raise exception 'Nieprawidłowa lista zmian.' using errcode = '22023', detail = 'invalid_changes';
  end if;
  if (select count(distinct c ->> 'id') <> count(*) from jsonb_array_elements(changes) c) then
    raise exception 'Zmiana tego samego zapisu powtarza się w żądaniu.'
      using errcode = '22023', detail = 'duplicate_id';
  end if;

  for v_change in select c from jsonb_array_elements(changes) c
  loop
    if jsonb_typeof(v_change) is distinct from 'object'
       or jsonb_typeof(v_change -> 'id') is distinct from 'string'
       or jsonb_typeof(v_change -> 'data') is distinct from 'object' then
      raise exception 'Nieprawidłowa zmiana zapisu.' using errcode = '22023', detail = 'invalid_change';
    end if;
    v_id := v_change ->> 'id';
    v_kind := v_change ->> 'kind';
    v_expected := coalesce(private.json_int(v_change -> 'expected_revision', 'expected_revision'),
                           private.json_int(v_change -> 'revision', 'revision'), 0);
    v_generation := coalesce(private.json_int(v_change -> 'generation', 'generation'), 0);
    perform private.require_production_kind(target_company, v_kind);

    select * into v_existing from public.business_production_records r
    where r.id = v_id
    for update;
    if found then
      if v_existing.company_id <> target_company then
        raise exception 'Zapis należy do innej lakierni.' using errcode = '42501', detail = 'foreign_record';
      end if;
      if v_existing.kind <> v_kind then
        raise exception 'Rodzaj zapisu nie może się zmienić.'
          using errcode = 'P0001', detail = 'kind_change';
      end if;
      if v_existing.revision <> v_expected then
        raise exception 'production_conflict'
          using errcode = 'P0001',
                detail = format('record %s: stored revision %s, expected %s', v_id,
                                v_existing.revision, v_expected);
      end if;
      v_revision := v_existing.revision + 1;
      update public.business_production_records
      set data = v_change -> 'data', revision = v_revision, generation = v_generation,
          updated_by = auth.uid(), updated_at = now()
      where id = v_id;
    else
      if v_expected <> 0 then
        raise exception 'production_conflict'
          using errcode = 'P0001',
                detail = format('record %s is not stored, expected revision %s', v_id, v_expected);
      end if;
      v_revision := 1;
      insert into public.business_production_records (id, company_id, kind, data, revision,
        generation, updated_by)
      values (v_id, target_company, v_kind, v_change -> 'data', v_revision, v_generation, auth.uid());
    end if;
    v_result := v_result || jsonb_build_array(jsonb_build_object(
      'id', v_id, 'revision', v_revision, 'generation', v_generation));
  end loop;

  insert into private.business_production_requests (company_id, request_id, user_id, result)
  values (target_company, v_request, auth.uid(), v_result);
  return v_result;
end;
$$;

-- business_line_latest(target_company): the newest reading of every line.
create or replace function public.business_line_latest(target_company uuid)
returns jsonb
language plpgsql
stable
security definer
set search_path = public
as $$
begin
  perform private.require_permission(target_company);
  if not private.production_can_read(target_company) then
    raise exception 'Brak dostępu do Centrum produkcji.'
      using errcode = '42501', detail = 'production_read_denied';
  end if;
  return coalesce((
    select jsonb_agg(jsonb_build_object('line_id', x.line_id, 'observed_at', x.observed_at,
                                        'source', x.source, 'status', x.status,
                                        'readings', x.readings)
                     order by x.line_id)
    from (select distinct on (r.line_id) r.*
          from public.business_line_readings r
          where r.company_id = target_company
          order by r.line_id, r.observed_at desc, r.created_at desc) x), '[]');
end;
$$;

-- set_business_production_access(target_company, target_user, allow_read, allow_edit): the
-- owner grants a member access; no read removes the row.
create or replace function public.set_business_production_access(target_company uuid,
  target_user uuid, allow_read boolean, allow_edit boolean)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
begin
  perform private.require_permission(target_company, 'owner');
  if not exists (select 1 from public.company_members m
                 where m.company_id = target_company and m.user_id = target_user
                   and m.role <> 'owner') then
    raise exception 'Nie znaleziono pracownika.' using errcode = 'P0002', detail = 'member_not_found';
  end if;
  if not coalesce(allow_read, false) and not coalesce(allow_edit, false) then
    delete from public.business_production_access
    where company_id = target_company and user_id = target_user;
    return jsonb_build_object('read', false, 'edit', false);
  end if;
  insert into public.business_production_access (company_id, user_id, can_edit)
  values (target_company, target_user, coalesce(allow_edit, false))
  on conflict (company_id, user_id) do update set can_edit = excluded.can_edit;
  return jsonb_build_object('read', true, 'edit', coalesce(allow_edit, false));
end;
$$;

-- import_business_line_event(target_line, event_id, observed_at, status, readings): a line
-- reading taken from a file; the line is a resource record of the caller's company.
create or replace function public.import_business_line_event(target_line text, event_id text,
  observed_at timestamptz, status text, readings jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid;
begin
  select r.company_id into v_company from public.business_production_records r
  where r.id = target_line and r.kind = 'resource';
  if v_company is null or not private.is_member(v_company) then
    raise exception 'Nie znaleziono linii.' using errcode = 'P0002', detail = 'line_not_found';
  end if;
  perform private.require_production_edit(v_company);
  if event_id is null or btrim(event_id) = '' or observed_at is null then
    raise exception 'Odczyt musi mieć identyfikator i czas.' using errcode = '22023',
      detail = 'invalid_reading';
  end if;
  insert into public.business_line_readings (company_id, line_id, event_id, observed_at, source,
    status, readings)
  values (v_company, target_line, event_id, observed_at, 'import',
          coalesce(nullif(status, ''), 'unknown'), coalesce(readings, '{}'))
  on conflict on constraint business_line_readings_event_key do nothing;
  return jsonb_build_object('line_id', target_line, 'event_id', event_id);
end;
$$;

revoke all on function public.business_production_access(uuid),
  public.save_business_production(uuid, uuid, jsonb), public.business_line_latest(uuid),
  public.set_business_production_access(uuid, uuid, boolean, boolean),
  public.import_business_line_event(text, text, timestamptz, text, jsonb)
  from public, anon;
grant execute on function public.business_production_access(uuid),
  public.save_business_production(uuid, uuid, jsonb), public.business_line_latest(uuid),
  public.set_business_production_access(uuid, uuid, boolean, boolean),
  public.import_business_line_event(text, text, timestamptz, text, jsonb)
  to authenticated, service_role;
